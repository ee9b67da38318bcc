#include "run/suite_command.h"
#include "console/complaint.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "exchange/checked_inputs.h"
#include "cli_texts.h"
#include "deadline.h"
#include "exit_status.h"
#include "exchange/expectation_messages.h"
#include "exchange/expectation_options.h"
#include "console/interrupt_watch.h"
#include "report/junit/junit_report.h"
#include "console/output_file.h"
#include "run/run_options.h"
#include "console/standard_output.h"
#include "run/suite_messages.h"
#include "report/suite_rendering.h"
#include "suite_runner.h"
#include "run/suite_target.h"
#include "suite_text.h"
#include "suite_volatile.h"
#ifdef VAULTCHECK_SUITE_YAML
#include "request_builder.h"
#include "suite_record.h"
#include "suite_yaml.h"
#endif

namespace vaultcheck::cli {

namespace {

// What the run reads, which none of its results may replace.
std::vector<InputFile> inputsOf(const RunOptions& options, const SuiteTarget& target, const std::string& commands)
{
    std::vector<InputFile> inputs = target.tls ? TlsInputFiles(*target.tls) : std::vector<InputFile>();
    if (options.suite != "-") {
        inputs.push_back({texts::kInputSuite, options.suite});
    }
    if (!commands.empty()) {
        inputs.push_back({texts::kInputCommands, commands});
    }
    return inputs;
}

#ifdef VAULTCHECK_SUITE_YAML
// The request a step loaded from a recording sends: a step of fields
// builds it by the commands file the run used, as the run built it.
std::optional<std::string> loadedRequest(const SuiteStep& step, const CommandTable* table)
{
    if (step.command.empty()) {
        return step.request;
    }
    if (table == nullptr) {
        return std::nullopt;
    }
    auto built = BuildRequest(*table, step.command, step.fields);
    if (const auto* request = std::get_if<BuiltRequest>(&built)) {
        return request->text;
    }
    return std::nullopt;
}

// Writes the recording when it holds a step and can be read back as a
// suite; false, said on standard error, when it is not written for a
// reason of its own (a run without a reply writes none, and fails already).
bool keepRecording(const std::string& path, SuiteRecorder& recorder, OutputFile& file, const CommandTable* table)
{
    if (recorder.steps() == 0) {
        Complain(RecordingEmptyMessage(path));
        return true;
    }
    if (recorder.tooLarge()) {
        Complain(RecordingTooLargeMessage(path));
        return false;
    }
    // What is written is read back as a suite whose requests are the ones
    // sent, or it is not written: a recording that loads otherwise, or not
    // at all, would fail against the HSM it came from.
    const std::string recording = recorder.finish();
    auto loaded = ParseSuiteYaml(recording);
    std::string why;
    if (const auto* error = std::get_if<SuiteError>(&loaded)) {
        why = SuiteErrorMessage(path, *error);
    } else {
        const std::vector<SuiteStep>& steps = std::get<Suite>(loaded).steps;
        for (std::size_t i = 0; i < steps.size() && why.empty(); ++i) {
            if (i >= recorder.requests().size() || loadedRequest(steps[i], table) != recorder.requests()[i]) {
                why = RecordingRequestChangedMessage(steps[i].name);
            }
        }
    }
    if (!why.empty()) {
        Complain(RecordingUnreadableMessage(path, why));
        return false;
    }
    return file.write(recording);
}
#endif

// A recording's replies were cut at the header length it was made with:
// run with another, it is refused, said on standard error, before any
// other check of the target finds its header texts of the wrong length.
bool runsAtItsHeader(const RunOptions& options, const Suite& suite, const SuiteTarget& target)
{
    if (!suite.recorded || !suite.target.header || !options.header || target.type != CommandType::Racal) {
        return true;
    }
    std::int32_t given = 0;
    const std::string& text = *options.header;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), given);
    // One that is no number is refused by the option's own check.
    if (failed != std::errc() || end != text.data() + text.size() || given == *suite.target.header) {
        return true;
    }
    Complain(RecordedHeaderMessage(options.suite, *suite.target.header, given));
    return false;
}

int statusOf(const SuiteRun& run)
{
    if (run.unreachable) {
        return InfoOf(*run.unreachable).exitStatus;
    }
    return run.failed() == 0 ? 0 : kNotAsAsked;
}

} // namespace

int RunSuiteCommand(int argc, const char* const* argv)
{
    const auto parsed = ParseRunOptions(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const RunOptions& options = std::get<RunOptions>(parsed);
#ifndef VAULTCHECK_SUITE_YAML
    if (!options.recordFile.empty()) {
        Complain(NoYamlMessage(options.recordFile));
        return kBadArguments;
    }
#endif
    const std::optional<Suite> suite = LoadSuite(options);
    if (!suite) {
        return kBadArguments;
    }
    const SuiteTarget target = MergedTarget(options, suite->target);
    if (!runsAtItsHeader(options, *suite, target)) {
        return kBadArguments;
    }
    const std::optional<ExchangeInputs> inputs = BaseInputs(options, target, suite->target);
    if (!inputs) {
        return kBadArguments;
    }
    // Decoded fields need the commands file; error meanings are welcome.
    std::optional<CommandTable> table;
    const std::string commandsFile = options.commandsFile.empty() ? DefaultCommandsPath() : options.commandsFile;
    if (suite->needsDecoding() || !options.volatileFields.empty()) {
        auto loaded = CommandTable::Load(commandsFile);
        if (const auto* error = std::get_if<TableError>(&loaded)) {
            Complain(error->message);
            return kBadArguments;
        }
        table = std::get<CommandTable>(std::move(loaded));
        if (auto error = CheckVolatileFields(*suite, *table)) {
            Complain(SuiteErrorMessage(options.suite, *error));
            return kBadArguments;
        }
        for (const std::string& name : options.volatileFields) {
            if (!AnyReplyHas(*suite, *table, name)) {
                Complain(VolatileUnknownMessage(name));
                return kBadArguments;
            }
        }
    } else {
        table = MeaningsTable(options.commandsFile);
    }
    const CommandTable* meanings = table ? &*table : nullptr;
    OutputFiles reports("--report", options.junitFile, "--record", options.recordFile,
                        inputsOf(options, target, commandsFile));
    if (!reports.usable()) {
        return kBadArguments;
    }
    const SuiteRendering render = SuiteRenderingFor(options.format);
    // Standard output stays whole or says why once: after a failed write
    // nothing more is printed.
    bool written = true;
    const auto print = [&](const std::string& piece) {
        written = written && (piece.empty() || Printed(piece, 0) == 0);
    };
#ifdef VAULTCHECK_SUITE_YAML
    std::optional<SuiteRecorder> recorder;
    if (!options.recordFile.empty()) {
        SuiteTarget recorded = target;
        recorded.type = inputs->type;
        recorded.port = inputs->port;
        recorded.header = inputs->headerLength;
        recorded.trailer = inputs->trailerLength;
        if (recorded.tls) {
            // The recording may be written elsewhere: its files are named wherever it goes.
            EachTlsFileOf(*recorded.tls, [](const std::filesystem::path& file) { return std::filesystem::absolute(file); });
        }
        recorder.emplace(recorded, inputs->type, inputs->headerLength, inputs->trailerLength, meanings,
                         options.volatileFields);
    }
#endif
    // Once a request goes out, what the report files held is no result of
    // this run: they hold this run's results or nothing.
    reports.first().forgetPrevious();
    reports.second().forgetPrevious();
    LoadStop stop;
    const InterruptWatch watch(stop);
    print(render.head(options.suite));
    bool first = true;
    const TraceFraming framing{inputs->type,
                               {static_cast<std::size_t>(inputs->headerLength),
                                static_cast<std::size_t>(inputs->trailerLength)}};
    const SuiteRun run = RunSuite(
        *suite, *inputs, meanings,
        [&](const StepResult& step) {
            // -v: each step's trace on standard error before its line, as
            // a single exchange's goes before its reply.
            if (options.verbose && step.trace) {
                for (const std::string& line : RenderTrace(*step.trace, framing)) {
                    std::cerr << line << "\n";
                }
                std::cerr.flush();
            }
            print(render.step(step, {inputs->type, meanings, first, options.verbose ? &framing : nullptr, options.quiet}));
            first = false;
#ifdef VAULTCHECK_SUITE_YAML
            if (recorder) {
                recorder->add(suite->steps[step.step], step);
            }
#endif
        },
        &stop, options.failFast, options.verbose);
    // The steps a stop or --fail-fast left unrun are reported as not run.
    for (const StepTally& step : run.steps) {
        if (step.runs == 0) {
            const std::string why = NotRunReason(run, step, meanings);
            print(render.notRun(step.name, why, first));
            first = false;
        }
    }
    int status = run.interrupted ? watch.exitStatus() : statusOf(run);
    const auto notWritten = [&] { status = run.interrupted ? status : kOutputNotWritten; };
    if (reports.first().wanted() && !reports.first().write(JunitReport(options.suite, run, meanings))) {
        notWritten();
    }
#ifdef VAULTCHECK_SUITE_YAML
    if (recorder && !keepRecording(options.recordFile, *recorder, reports.second(), meanings)) {
        notWritten();
    }
#endif
    print(render.tail(run, status));
    return written || run.interrupted ? status : kOutputNotWritten;
}

} // namespace vaultcheck::cli
