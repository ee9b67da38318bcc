#include "load/load_options.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <string>
#include <variant>

#include "cli_texts.h"
#include "command_line_words.h"
#include "exchange/expectation_options.h"
#include "field_rules.h"
#include "load/connection_names.h"
#include "load/load_thresholds.h"
#include "load/threshold_texts.h"
#include "named_option.h"
#include "options/cli_help_texts.h"
#include "options/cli_options.h"
#include "options/duration_option.h"
#include "options/option_given.h"
#include "single/single_options.h"

namespace vaultcheck::cli {

namespace {

OptionNames<Connection> connectionNames()
{
    OptionNames<Connection> names;
    for (const auto& [name, value] : kConnectionNames) {
        names.emplace_back(name, value);
    }
    return names;
}

bool expects(const Options& options)
{
    return !options.expectErrors.empty() || !options.expectReply.empty();
}

} // namespace

void AddLoadOptions(CLI::App& app, Options& options, const OptionWords& say)
{
    using namespace flags;
    AddNamedOption(app, Named(kConnection), options.connection, connectionNames(), OneOfNames(connectionNames()),
                   say(help::kConnection));
    app.add_option(Named(kPipeline), options.pipeline, say(help::kPipeline))
        ->capture_default_str()
        ->check(IntegerIn(1, 16));
    app.add_option(Named(kThreads), options.threads, say(help::kThreads))->check(IntegerIn(1, 1024));
    auto* rateOption = app.add_option(Named(kRate), options.rate, say(help::kRate))->check(NumberIn(0.001, 10000000.0));
    app.add_option(Named(kMinRateRatio), options.minRateRatio, say(help::kMinRateRatio))
        ->check(CLI::Validator(
            [](const std::string& value) {
                double ratio = 0;
                try {
                    ratio = std::stod(value);
                } catch (const std::exception&) {
                    return vaultcheck::SayFilled(kNotNumber, {value});
                }
                return ratio > 0 && ratio <= 1 ? std::string() : vaultcheck::SayFilled(help::kRatioRange, {value});
            },
            "(0,1]"))
        ->needs(rateOption);
    AddDurationOption(
        app, Named(kWarmup), [&options](double seconds) { options.warmup = seconds; }, {0, 3600, {"0到1h", "0 to 1h"}},
        say(help::kWarmup));
    app.add_option(Named(kConcurrency), options.concurrency, say(help::kConcurrency))
        ->capture_default_str()
        ->check(IntegerIn(1, 10000000));
    app.add_option(Named(kHistogram), options.histogramFile, say(help::kHistogram))->type_name("FILE");
    app.add_option(Named(kPlot), options.plotFile, say(help::kPlot))->type_name("FILE");
    app.add_option(Named(kMaxUnexpected), options.maxUnexpected, say(help::kMaxUnexpected))
        ->type_name("N|P%")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return UnexpectedLimitOf(value) ? std::string() : std::string(Say(help::kNotUnexpectedLimit)) + value;
            },
            "N|P%"));
    app.add_option(Named(kThreshold), options.thresholds, say(thresholds::kHelp))
        ->type_name("EXPR")
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& expression) {
                const auto parsed = ParseThreshold(expression);
                const auto* refusal = std::get_if<std::string>(&parsed);
                return refusal != nullptr ? *refusal : std::string();
            },
            ""));
}

void RefuseLoadOptions(const CLI::App& app)
{
    for (const std::string_view flag : kLoadOnlyFlags) {
        if (Given(app, flag)) {
            throw CLI::ValidationError(std::string(flag), std::string(Say(help::kOnlyLoadMode)));
        }
    }
}

void RefuseInLoadMode(const CLI::App& app, const Options& options)
{
    if (Given(app, flags::kMaxUnexpected) && !expects(options)) {
        throw CLI::ValidationError(std::string(flags::kMaxUnexpected), std::string(Say(texts::kMaxUnexpectedNeedsExpect)));
    }
    RefuseSingleOnlyInLoadMode(app, options);
    for (const std::string& expression : options.thresholds) {
        const auto parsed = ParseThreshold(expression);
        const auto* threshold = std::get_if<Threshold>(&parsed);
        if (threshold != nullptr && threshold->metric == Metric::Unexpected && !expects(options)) {
            throw CLI::ValidationError(std::string(flags::kThreshold),
                                       vaultcheck::SayFilled(thresholds::kNeedsExpectations, {expression}));
        }
    }
}

} // namespace vaultcheck::cli
