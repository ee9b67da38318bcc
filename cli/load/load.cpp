#include "load/load.h"
#include "console/complaint.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include "cli_texts.h"
#include "console/console.h"
#include "load/descriptor_limit.h"
#include "field_rules.h"
#include "cryptolink.h"
#include "exit_status.h"
#include "console/interrupt_watch.h"
#include "load/load_exit_status.h"
#include "report/svg/load_plot.h"
#include "report/json/load_report_json.h"
#include "report/text/load_report_text.h"
#include "exchange/expectation_options.h"
#include "load_run.h"
#include "load/load_thresholds.h"
#include "console/output_file.h"
#include "report/hdr/percentile_distribution.h"
#include "console/standard_output.h"
#include "write_all.h"

namespace vaultcheck::cli {

namespace {

using ProgressLine = std::function<void(const LoadProgress&)>;

// A connection per exchange runs a thread per worker.
constexpr unsigned kMostThreadWorkers = 1024;

// Combinations the run cannot make; the reason goes to standard error.
bool runnable(const Options& options)
{
    if (options.connection == Connection::Keep && options.pipeline > 1 && options.type == CommandType::Trx48) {
        Complain(Say(texts::kNoTrx48Pipeline));
        return false;
    }
    if (options.connection == Connection::New && options.pipeline > 1) {
        Complain(Say(texts::kPipelineNeedsKeep));
        return false;
    }
    if (options.connection == Connection::New && options.threads > 0) {
        Complain(Say(texts::kThreadsNeedsKeep));
        return false;
    }
    if (options.connection == Connection::New && options.concurrency > kMostThreadWorkers) {
        Complain(vaultcheck::SayFilled(texts::kNewConcurrencyLimit, {std::to_string(kMostThreadWorkers)}));
        return false;
    }
    return true;
}

// Kept connections hold a descriptor each: the process may hold as many
// as the system lets it, and is told when that is still too few (the
// connections beyond it then count as having no local socket).
void makeRoomForConnections(const Options& options)
{
    const std::optional<DescriptorLimit> limit = RaiseDescriptorLimit();
    if (!limit || options.connection != Connection::Keep) {
        return;
    }
    // Standard streams, the loops' waits, the files a run writes.
    constexpr std::uint64_t kBesideConnections = 64;
    const std::uint64_t needed = options.concurrency + kBesideConnections;
    if (needed > limit->soft) {
        Complain(vaultcheck::SayFilled(texts::kDescriptorLimit,
                                  {std::to_string(options.concurrency), std::to_string(needed),
                                   std::to_string(limit->soft), std::to_string(limit->hard)}));
    }
}

// The options' thresholds, each checked when the options were read.
std::vector<Threshold> thresholdsOf(const Options& options)
{
    std::vector<Threshold> thresholds;
    for (const std::string& expression : options.thresholds) {
        thresholds.push_back(std::get<Threshold>(ParseThreshold(expression)));
    }
    return thresholds;
}

LoadOptions loadOptions(const Options& options)
{
    return {.repeat = options.repeat,
            .duration = std::chrono::duration<double>(options.duration),
            .concurrency = options.concurrency,
            .connection = options.connection,
            .pipeline = options.pipeline,
            .threads = options.threads,
            .rate = options.rate,
            .warmup = std::chrono::duration<double>(options.warmup),
            .expect = options.expectErrors.empty() && options.expectReply.empty()
                ? nullptr
                : std::make_shared<const Expectations>(ExpectationsOf(options.expectErrors, options.expectReply))};
}

// Redraws one line on standard error for runs past 2 s: time, replies,
// the rate since the last drawing, failures.
class Progress {
public:
    void draw(const LoadProgress& now)
    {
        if (now.seconds < 2) {
            return;
        }
        const double current = now.seconds > lastSeconds_
            ? static_cast<double>(now.replies - lastReplies_) / (now.seconds - lastSeconds_)
            : 0;
        lastSeconds_ = now.seconds;
        lastReplies_ = now.replies;
        char seconds[32];
        char replies[32];
        char rate[32];
        char failures[32];
        std::snprintf(seconds, sizeof seconds, "%8.1f", now.seconds);
        std::snprintf(replies, sizeof replies, "%12llu", static_cast<unsigned long long>(now.replies));
        std::snprintf(rate, sizeof rate, "%10.0f", current);
        std::snprintf(failures, sizeof failures, "%8llu", static_cast<unsigned long long>(now.failures));
        WriteAll(console::kError, vaultcheck::SayFilled(texts::kLoadProgress, {seconds, replies, rate, failures}));
        drawn_ = true;
    }

    // The line ended, so what follows starts on one of its own.
    void finish() const
    {
        if (drawn_) {
            WriteAll(console::kError, "\n");
        }
    }

private:
    bool drawn_ = false;
    double lastSeconds_ = 0;
    std::uint64_t lastReplies_ = 0;
};

// The report, a renderer a format.
using LoadReportRender = std::string (*)(const LoadReport&, const LoadSetup&, const std::vector<ThresholdVerdict>&);
constexpr Renderer<LoadReportRender> kLoadReports[] = {
    {OutputFormat::Text,
     [](const LoadReport& report, const LoadSetup& setup, const std::vector<ThresholdVerdict>& verdicts) {
         return FormatLoadReport(report, setup.warningRatio(), verdicts);
     }},
    {OutputFormat::Json, LoadReportJson}};

} // namespace

int RunLoadMode(const Options& options, const ExchangeInputs& inputs)
{
    if (!runnable(options)) {
        return kBadArguments;
    }
    OutputFiles figures("--histogram", options.histogramFile, "--plot", options.plotFile,
                        options.tls ? TlsInputFiles(options.tlsSettings) : std::vector<InputFile>());
    if (!figures.usable()) {
        return kBadArguments;
    }
    makeRoomForConnections(options);
    Progress progress;
    const bool terminal = console::IsTerminal(console::kError);
    LoadStop stop;
    const InterruptWatch watch(stop);
    auto ran =
        RunLoad(inputs, loadOptions(options),
                terminal ? ProgressLine([&](const LoadProgress& now) { progress.draw(now); }) : ProgressLine(), &stop);
    progress.finish();
    if (const auto* refusal = std::get_if<LoadRefusal>(&ran)) {
        Complain(refusal->message);
        return kBadArguments;
    }
    const auto& report = std::get<LoadReport>(ran);
    const LoadSetup setup{.address = inputs.destination ? inputs.destination->host : BuildDottedAddress(inputs.octets),
                          .port = inputs.port,
                          .type = inputs.type,
                          .headerLength = inputs.headerLength,
                          .trailerLength = inputs.trailerLength,
                          .options = loadOptions(options),
                          .replyLimit = inputs.limits.reply,
                          .tls = inputs.tls != nullptr,
                          .minRateRatio = options.minRateRatio};
    const std::vector<ThresholdVerdict> verdicts = JudgeThresholds(report, thresholdsOf(options));
    // Both are written whatever became of the other.
    const bool histogramWritten = figures.first().write(PercentileDistribution(report.latency));
    const bool plotWritten = figures.second().write(LoadPlotSvg(report, setup));
    const int status =
        Printed(RendererFor(kLoadReports, options.format)(report, setup, verdicts),
                report.stopped ? watch.exitStatus()
                               : LoadExitStatus(report, options.minRateRatio, UnexpectedLimitOf(options.maxUnexpected),
                                                verdicts));
    return status == 0 && !(histogramWritten && plotWritten) ? kOutputNotWritten : status;
}

} // namespace vaultcheck::cli
