/*
 * Runs one suite against two sides, A and B, and reports whether B answers as A does. Options and
 * suite become a target for each side, then exchange inputs, and the commands table and report
 * files are prepared; a failure in any of these returns kBadArguments before the comparison
 * starts. RunComparison then hands over each step as it is done, to be printed at once, while an
 * interrupt can stop it. The exit status is settled last, with later causes overriding earlier
 * ones, and the tail is printed after the reports because it takes that status.
 */
#include "compare/compare_command.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cause_messages.h"
#include "cli_texts.h"
#include "compare/compare_options.h"
#include "compare/compare_verdict.h"
#include "report/compare_rendering.h"
#include "report/junit/compare_junit.h"
#include "report/svg/compare_plot.h"
#include "compare/compare_texts.h"
#include "console/complaint.h"
#include "exit_status.h"
#include "exchange/expectation_messages.h"
#include "field_rules.h"
#include "console/interrupt_watch.h"
#include "net/endpoint.h"
#include "console/output_file.h"
#include "console/standard_output.h"
#include "suite_compare.h"
#include "run/suite_messages.h"
#include "run/suite_target.h"
#include "suite_volatile.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;

// A side's target as its options leave it; header text given for the side
// replaces the target's.
SuiteTarget sideTarget(const RunOptions& options, const SuiteTarget& file, const std::optional<std::string>& headerText)
{
    SuiteTarget target = MergedTarget(options, file);
    if (headerText) {
        target.headerText = headerText;
    }
    return target;
}

// B's target file over the suite's target: what the file leaves unset, the
// suite's framing, header and limits, still holds for B.
SuiteTarget over(const SuiteTarget& file, SuiteTarget target)
{
    // Generic because the keys differ in type; a key replaces the suite's only if it is set. With
    // a header of 4 and a timeout of 10 in the suite and a timeout of 5 in the file, B gets 4 and
    // 5. A key added to SuiteTarget needs its own line below. The TLS settings are taken over as a
    // whole, not merged one by one.
    const auto keep = [](auto& into, const auto& given) {
        if (given) {
            into = given;
        }
    };
    keep(target.address, file.address);
    keep(target.port, file.port);
    keep(target.type, file.type);
    keep(target.header, file.header);
    keep(target.trailer, file.trailer);
    keep(target.headerText, file.headerText);
    keep(target.trailerText, file.trailerText);
    keep(target.headerSeq, file.headerSeq);
    keep(target.timeoutSeconds, file.timeoutSeconds);
    keep(target.connectTimeoutSeconds, file.connectTimeoutSeconds);
    keep(target.tls, file.tls);
    return target;
}

// The host as it was named if there is a destination, otherwise the dotted address built from the
// octets.
std::string named(const ExchangeInputs& inputs)
{
    const std::string host = inputs.destination ? inputs.destination->host : BuildDottedAddress(inputs.octets);
    return cryptolink::net::HostPortText(host, static_cast<std::uint16_t>(inputs.port)) + (inputs.tls ? " (TLS)" : "");
}

// What either side reads, which no report may replace.
std::vector<InputFile> inputsOf(const CompareOptions& options, const SuiteTarget& a, const SuiteTarget& b,
                                const std::string& commands)
{
    std::vector<InputFile> inputs;
    // Both sides count, as each may have its own certificate and key files.
    for (const SuiteTarget* target : {&a, &b}) {
        if (target->tls) {
            for (InputFile& file : TlsInputFiles(*target->tls)) {
                inputs.push_back(std::move(file));
            }
        }
    }
    // "-" names no file that a report could replace.
    if (options.a.suite != "-") {
        inputs.push_back({texts::kInputSuite, options.a.suite});
    }
    if (!options.againstTarget.empty()) {
        inputs.push_back({texts::kInputSuite, options.againstTarget});
    }
    if (!commands.empty()) {
        inputs.push_back({texts::kInputCommands, commands});
    }
    return inputs;
}

// One step with volatile fields is enough to make the commands file necessary.
bool usesVolatile(const Suite& suite)
{
    return std::any_of(suite.steps.begin(), suite.steps.end(),
                       [](const SuiteStep& step) { return !step.volatileFields.empty(); });
}

} // namespace

// Returns the process's exit status. Each early return happens before any output of the comparison
// itself.
int RunCompareCommand(int argc, const char* const* argv)
{
    auto parsed = ParseCompareOptions(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    CompareOptions& options = std::get<CompareOptions>(parsed);
    const std::optional<Suite> suite = LoadSuite(options.a);
    if (!suite) {
        return kBadArguments;
    }
    // B starts from the suite's target (its own file's keys over it), never
    // from the suite's address: B is named on the command line or in its file.
    SuiteTarget fileB = suite->target;
    fileB.address.reset();
    if (!options.againstTarget.empty()) {
        const std::optional<SuiteTarget> loaded = LoadTargetFile(options.againstTarget);
        if (!loaded) {
            return kBadArguments;
        }
        fileB = over(*loaded, fileB);
    }
    // A type given for A holds for B as well unless B has its own. This has to come before B's
    // target is merged from these options.
    options.b.type = options.b.type ? options.b.type : options.a.type;
    SuiteTarget targetA = sideTarget(options.a, suite->target, options.headerTextA);
    const SuiteTarget targetB = sideTarget(options.b, fileB, options.headerTextB);
    // Tested only after the merge, since the address may come from the options or from B's file.
    if (!targetB.address) {
        Complain(SayFilled(compare::kNoAddressB));
        return kBadArguments;
    }
    // A recording stands as A wherever it was recorded: nothing goes to it.
    if (options.recorded && !targetA.address) {
        targetA.address = "127.0.0.1";
    }
    const std::optional<ExchangeInputs> inputsA = BaseInputs(options.a, targetA, suite->target);
    // B is looked at only once A has passed, so one run reports the mistakes of one side.
    const std::optional<ExchangeInputs> inputsB = inputsA ? BaseInputs(options.b, targetB, fileB) : std::nullopt;
    if (!inputsA || !inputsB) {
        return kBadArguments;
    }
    // The field comparison reads the commands file; volatile names and
    // decoded expectations need it.
    std::optional<CommandTable> table;
    const std::string commandsFile = options.a.commandsFile.empty() ? DefaultCommandsPath() : options.a.commandsFile;
    // A file that is needed, or was named by the user, has to load or the run is refused.
    // Otherwise the table only supplies meanings, and the run goes on without one.
    if (suite->needsDecoding() || usesVolatile(*suite) || !options.a.commandsFile.empty()) {
        auto loaded = CommandTable::Load(commandsFile);
        if (const auto* error = std::get_if<TableError>(&loaded)) {
            Complain(error->message);
            return kBadArguments;
        }
        table = std::get<CommandTable>(std::move(loaded));
    } else {
        table = MeaningsTable(options.a.commandsFile);
    }
    // Null when there is no table; the comparison and the renderings are handed it as it is.
    const CommandTable* meanings = table ? &*table : nullptr;
    if (usesVolatile(*suite)) {
        // The table can be dereferenced here because volatile fields force the loading branch
        // above, which either fills it or returns.
        if (auto error = CheckVolatileFields(*suite, *table)) {
            Complain(SuiteErrorMessage(options.a.suite, *error));
            return kBadArguments;
        }
    }
    if (options.recorded) {
        // Looks at every step before the first one runs, so a step without a recording is refused
        // up front and not halfway through the output.
        for (const SuiteStep& step : suite->steps) {
            if (!RecordedRaw(step, inputsA->type, inputsA->trailerLength)) {
                Complain(SayFilled(compare::kNotRecorded, {options.a.suite, step.name}));
                return kBadArguments;
            }
        }
    }
    // Made before the comparison, so an unusable path costs no run. It gets the inputs of both
    // sides in order to refuse a report that would overwrite one of them.
    OutputFiles reports("--report", options.a.junitFile, "--plot", options.plotFile,
                        inputsOf(options, targetA, targetB, commandsFile));
    if (!reports.usable()) {
        return kBadArguments;
    }
    CompareFacts facts;
    facts.suite = options.a.suite;
    facts.targetA = options.recorded ? SayFilled(compare::kRecording) + " " + options.a.suite : named(*inputsA);
    facts.targetB = named(*inputsB);
    facts.type = inputsA->type;
    facts.repeat = options.repeat;
    facts.maxSlowdown = options.maxSlowdown;
    facts.recordedA = options.recorded;
    for (const SuiteStep& step : suite->steps) {
        // The longest name sets the column, so all the steps have to be seen before the head is
        // printed.
        facts.nameWidth = std::max(facts.nameWidth, step.name.size());
    }
    const CompareRendering render = CompareRenderingFor(options.a.format);
    bool written = true;
    // After the first failed write the short circuit skips all later ones, and written stays
    // false. An empty piece is not printed and does not count as a failure.
    const auto print = [&](const std::string& piece) { written = written && (piece.empty() || Printed(piece, 0) == 0); };
    reports.first().forgetPrevious();
    reports.second().forgetPrevious();
    // Declared before the watch that refers to it, so that it is destroyed after it.
    LoadStop stop;
    const InterruptWatch watch(stop);
    print(render.head(facts));
    const CompareSetup setup{*inputsA, *inputsB, meanings, options.repeat, options.recorded};
    std::size_t shown = 0; // steps whose lines are out, in order
    const CompareRun run = RunComparison(
        *suite, setup,
        [&](const ComparedStep& step) {
            ++shown;
            print(render.step(facts, step, meanings));
        },
        &stop);
    // The steps a stop or an unreachable side left uncompared, each said so.
    for (std::size_t s = shown; s < run.steps.size(); ++s) {
        print(render.step(facts, run.steps[s], meanings));
    }
    // The starting point; an unreachable side, an interruption or a failed write may replace it
    // below.
    int status = AsA(facts, run) ? 0 : kNotAsAsked;
    if (run.unreachable) {
        // Relies on an unreachable run having at least one step with a failure on either side.
        const ComparedStep& first = *std::find_if(run.steps.begin(), run.steps.end(), [](const ComparedStep& step) {
            return step.failureA || step.failureB;
        });
        const bool sideA = *run.unreachableSide == Side::A;
        const StepResult& failed = sideA ? *first.failureA : *first.failureB;
        Complain(SayFilled(compare::kUnreachable, {sideA ? "A" : "B", sideA ? facts.targetA : facts.targetB,
                                              ExchangeMessage(failed.exchange, ProcessLanguage())}));
        // The outcome's own status replaces the verdict, as a comparison cut short says little
        // about B.
        status = InfoOf(*run.unreachable).exitStatus;
    }
    if (run.interrupted) {
        // Comes after the unreachable case, so an interruption wins when both happened.
        status = watch.exitStatus();
    }
    // A report that fails replaces a verdict but not a stop or an unreachable side: if B differs
    // and the plot cannot be written, the status is kOutputNotWritten, while an interrupted run
    // keeps its signal status.
    const auto notWritten = [&] { status = run.interrupted || run.unreachable ? status : kOutputNotWritten; };
    if (reports.first().wanted() && !reports.first().write(CompareJunit(facts, run, meanings))) {
        notWritten();
    }
    // Tried even if the first report failed, so one bad path does not cost the other file.
    if (reports.second().wanted() && !reports.second().write(ComparePlotSvg(facts, run))) {
        notWritten();
    }
    print(render.tail(facts, run, meanings, status));
    // Here only an interruption keeps its status: failed standard output replaces even that of an
    // unreachable side.
    return written || run.interrupted ? status : kOutputNotWritten;
}

} // namespace vaultcheck::cli
