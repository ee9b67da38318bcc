#include "load.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>

#include "console.h"
#include "cryptolink.h"
#include "exit_status.h"
#include "interrupt_watch.h"
#include "load_exit_status.h"
#include "load_report.h"
#include "load_run.h"
#include "standard_output.h"
#include "write_all.h"

namespace vaultcheck::cli {

namespace {

using ProgressLine = std::function<void(const LoadProgress&)>;

// Combinations the run cannot make; the reason goes to standard error.
bool runnable(const Options& options)
{
    if (options.connection == Connection::Keep && options.pipeline > 1 && options.type == CommandType::Trx48) {
        std::cerr << "vaultcheck-cli: TRX48 replies carry no length, so they cannot be pipelined (--pipeline 1)\n";
        return false;
    }
    if (options.connection == Connection::New && options.pipeline > 1) {
        std::cerr << "vaultcheck-cli: --pipeline needs --connection keep\n";
        return false;
    }
    return true;
}

LoadOptions loadOptions(const Options& options)
{
    return {.repeat = options.repeat,
            .duration = std::chrono::duration<double>(options.duration),
            .concurrency = options.concurrency,
            .connection = options.connection,
            .pipeline = options.pipeline,
            .rate = options.rate,
            .warmup = std::chrono::duration<double>(options.warmup)};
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
        char line[160];
        std::snprintf(line, sizeof line, "\r%8.1f s  %12llu replies  %10.0f/s  %8llu failures ", now.seconds,
                      static_cast<unsigned long long>(now.replies), current,
                      static_cast<unsigned long long>(now.failures));
        WriteAll(console::kError, line);
        drawn_ = true;
    }

    // The line ended, so what follows starts on one of its own.
    void finish() const
    {
        // A run that drew nothing, such as one shorter than 2 s, gets no stray blank line.
        if (drawn_) {
            WriteAll(console::kError, "\n");
        }
    }

private:
    bool drawn_ = false;
    double lastSeconds_ = 0;
    std::uint64_t lastReplies_ = 0;
};

} // namespace

int RunLoadMode(const Options& options, const ExchangeInputs& inputs)
{
    if (!runnable(options)) {
        return kBadArguments;
    }
    Progress progress;
    const bool terminal = console::IsTerminal(console::kError);
    LoadStop stop;
    const InterruptWatch watch(stop);
    auto ran =
        RunLoad(inputs, loadOptions(options),
                terminal ? ProgressLine([&](const LoadProgress& now) { progress.draw(now); }) : ProgressLine(), &stop);
    progress.finish();
    if (const auto* refusal = std::get_if<LoadRefusal>(&ran)) {
        std::cerr << "vaultcheck-cli: " << refusal->message << "\n";
        return kBadArguments;
    }
    const auto& report = std::get<LoadReport>(ran);
    const LoadSetup setup{.address = BuildDottedAddress(inputs.octets),
                          .port = inputs.port,
                          .type = inputs.type,
                          .headerLength = inputs.headerLength,
                          .trailerLength = inputs.trailerLength,
                          .options = loadOptions(options),
                          .replyLimit = inputs.limits.reply,
                          .tls = inputs.tls != nullptr,
                          .minRateRatio = options.minRateRatio};
    return Printed(options.format == OutputFormat::Json ? LoadReportJson(report, setup)
                                                        : FormatLoadReport(report, setup.warningRatio()),
                   report.stopped ? watch.exitStatus() : LoadExitStatus(report, options.minRateRatio));
}

} // namespace vaultcheck::cli
