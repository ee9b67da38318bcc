#include "options/cli_options.h"
#include "console/complaint.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "build_request/build_texts.h"
#include "options/cli_help_texts.h"
#include "cli_texts.h"
#include "command_line_words.h"
#include "load/connection_names.h"
#include "options/duration_option.h"
#include "exchange/expectation_options.h"
#include "named_option.h"
#include "exit_status.h"
#include "field_rules.h"
#include "language.h"
#include "load/load_thresholds.h"
#include "load/threshold_texts.h"
#include "outcome.h"

namespace vaultcheck::cli {

namespace {

template <typename Enum> using Names = OptionNames<Enum>;

Names<CommandType> commandTypeNames()
{
    Names<CommandType> names;
    for (const auto& entry : kCommandTypeNames) {
        names.emplace_back(entry.lower, entry.type);
    }
    return names;
}

Names<Connection> connectionNames()
{
    Names<Connection> names;
    for (const auto& [name, value] : kConnectionNames) {
        names.emplace_back(name, value);
    }
    return names;
}

const Names<OutputFormat> kFormatNames{{"text", OutputFormat::Text}, {"json", OutputFormat::Json}};
const Names<TlsVersion> kTlsVersionNames{{"1.2", TlsVersion::V1_2}, {"1.3", TlsVersion::V1_3}};

// One line per exit status, in order; outcomes that share a status share
// its line. English wraps at a blank; Chinese, which has none, keeps each
// status on one line.
std::string exitStatusHelp()
{
    std::map<int, std::vector<std::string>> meanings;
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    meanings[kBadArguments].push_back(say(help::kExitBadArguments));
    for (const auto& info : kOutcomes) {
        meanings[info.exitStatus].push_back(say(help::OutcomeHelp(info.outcome)));
    }
    meanings[kLoadHadFailures].push_back(say(help::kExitLoadFailures));
    meanings[kOutputNotWritten].push_back(say(help::kExitNotWritten));
    meanings[kRateBelowMinimum].push_back(say(help::kExitRateBelow));
    meanings[128 + 2].push_back(say(help::kExitSigint));
    meanings[128 + 15].push_back(say(help::kExitSigterm));
    constexpr std::size_t kColumns = 92;
    const std::string indent(7, ' ');
    // Chinese has no blanks to wrap at: its lines are left whole.
    const bool wrapped = ProcessLanguage() == Language::English;
    std::string text = say(help::kExitStatus);
    for (const auto& [status, said] : meanings) {
        std::string line = "  " + std::to_string(status);
        line.resize(indent.size(), ' ');
        std::string words;
        for (std::size_t i = 0; i < said.size(); ++i) {
            words += (i == 0 ? std::string() : say(help::kExitMeaningsJoined)) + said[i];
        }
        if (!wrapped) {
            text += line + words + "\n";
            continue;
        }
        // Wrapped at a blank, the rest under the first word.
        for (std::size_t from = 0; from < words.size();) {
            std::size_t end = words.size();
            if (line.size() + end - from > kColumns) {
                end = words.rfind(' ', from + kColumns - line.size());
            }
            text += line + words.substr(from, end - from) + "\n";
            from = end + 1;
            line = indent;
        }
    }
    return text;
}

// A length of time (duration_text.h) taken into field as seconds.
CLI::Option* addDuration(CLI::App& app, const std::string& flag, double& field, DurationRange range,
                         const Bilingual& help)
{
    return AddDurationOption(app, flag, [&field](double seconds) { field = seconds; }, range, help);
}


// The options that mean something in load mode only (--repeat and
// --duration, which choose it, aside).
constexpr std::string_view kLoadOnlyOptions[] = {
    "--concurrency", "--rate", "--pipeline", "--threads", "--connection", "--warmup", "--min-rate-ratio",
    "--histogram", "--plot", "--max-unexpected", "--threshold"};
// The options of TLS.
constexpr std::string_view kTlsOptions[] = {"--tls",           "--ca-file",     "--cert",    "--key",
                                            "--key-pass-file", "--server-name", "--tls-min", "--insecure"};

// Whether the command line gave the option; false for one not built.
bool given(const CLI::App& app, std::string_view flag)
{
    const CLI::Option* option = app.get_option_no_throw(std::string(flag));
    return option != nullptr && option->count() > 0;
}

// How much single mode says: -v and -q ask for opposites, -q and --decode
// too, and load mode has a report instead of either.
void refuseTraceChoices(const CLI::App& app, const Options& options)
{
    for (const char* flag : {"--verbose", "--quiet"}) {
        if (options.loadMode() && app.count(flag) > 0) {
            throw CLI::ValidationError(flag, std::string(Say(texts::kTraceNotInLoadMode)));
        }
    }
    if (options.verbose && options.quiet) {
        throw CLI::ValidationError("--quiet", std::string(Say(texts::kVerboseAndQuiet)));
    }
    if (options.quiet && options.decode) {
        throw CLI::ValidationError("--quiet", std::string(Say(texts::kQuietWithDecode)));
    }
}

// Options that mean something in one mode only are refused in the other
// rather than silently left unused.
void refuseOutOfMode(const CLI::App& app, const Options& options, bool loadOptionsBuilt)
{
    refuseTraceChoices(app, options);
    if (!options.loadMode()) {
        if (!loadOptionsBuilt) {
            return; // none of them was named
        }
        for (const std::string_view flag : kLoadOnlyOptions) {
            if (given(app, flag)) {
                throw CLI::ValidationError(std::string(flag), std::string(Say(help::kOnlyLoadMode)));
            }
        }
        return;
    }
    if (given(app, "--max-unexpected")) {
        if (options.expectErrors.empty() && options.expectReply.empty()) {
            throw CLI::ValidationError("--max-unexpected", std::string(Say(texts::kMaxUnexpectedNeedsExpect)));
        }
    }
    for (const char* flag : {"--decode", "--commands"}) {
        // The commands file builds a request of --command in either mode.
        if (app.count(flag) > 0 && !(std::string_view(flag) == "--commands" && !options.command.empty())) {
            throw CLI::ValidationError(flag, std::string(Say(help::kNotInLoadMode)));
        }
    }
    for (const std::string& expression : options.thresholds) {
        const auto parsed = ParseThreshold(expression);
        const auto* threshold = std::get_if<Threshold>(&parsed);
        if (threshold != nullptr && threshold->metric == Metric::Unexpected && options.expectErrors.empty() &&
            options.expectReply.empty()) {
            throw CLI::ValidationError("--threshold", fieldrules::Said(thresholds::kNeedsExpectations, {expression}));
        }
    }
}

// The header's and trailer's bytes are a RACAL message's only.
void refuseOutOfType(const CLI::App& app, const Options& options)
{
    if (options.type == CommandType::Racal) {
        return;
    }
    for (const char* flag : {"--header-text", "--trailer-text", "--header-seq", "--command"}) {
        if (app.count(flag) > 0) {
            throw CLI::ValidationError(flag, std::string(Say(help::kOnlyRacal)));
        }
    }
}

// Which groups of options a command line may need: those it names (by
// an option's name, before any "=" and before a lone "--"), and all of
// them for the help.
struct Named {
    bool help = false;
    bool load = false;
    bool tls = false;
};

Named namedIn(int argc, const char* const* argv)
{
    Named named;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            break;
        }
        const std::string_view name = word.substr(0, word.find('='));
        const auto among = [&](const auto& names) {
            return std::find(std::begin(names), std::end(names), name) != std::end(names);
        };
        named.help = named.help || name == "-h" || name == "--help";
        named.load = named.load || among(kLoadOnlyOptions);
        named.tls = named.tls || among(kTlsOptions);
    }
    named.load = named.load || named.help;
    named.tls = named.tls || named.help;
    return named;
}

// The options of load mode but --repeat and --duration, which choose it.
void addLoadOptions(CLI::App& app, Options& options)
{
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    AddNamedOption(app, "--connection", options.connection, connectionNames(), OneOfNames(connectionNames()),
             say(help::kConnection));
    app.add_option("--pipeline", options.pipeline, say(help::kPipeline))
        ->capture_default_str()
        ->check(IntegerIn(1, 16));
    app.add_option("--threads", options.threads, say(help::kThreads))->check(IntegerIn(1, 1024));
    auto* rateOption =
        app.add_option("--rate", options.rate, say(help::kRate))->check(NumberIn(0.001, 10000000.0));
    app.add_option("--min-rate-ratio", options.minRateRatio,
                   say(help::kMinRateRatio))
        ->check(CLI::Validator(
            [](const std::string& value) {
                double ratio = 0;
                try {
                    ratio = std::stod(value);
                } catch (const std::exception&) {
                    return fieldrules::Said(kNotNumber, {value});
                }
                return ratio > 0 && ratio <= 1 ? std::string() : fieldrules::Said(help::kRatioRange, {value});
            },
            "(0,1]"))
        ->needs(rateOption);
    addDuration(app, "--warmup", options.warmup, {0, 3600, "0 to 1h"},
                help::kWarmup);
    app.add_option("--concurrency", options.concurrency, say(help::kConcurrency))
        ->capture_default_str()
        ->check(IntegerIn(1, 10000000));
    app.add_option("--histogram", options.histogramFile,
                   say(help::kHistogram))
        ->type_name("FILE");
    app.add_option("--plot", options.plotFile,
                   say(help::kPlot))
        ->type_name("FILE");
    app.add_option("--max-unexpected", options.maxUnexpected, say(help::kMaxUnexpected))
        ->type_name("N|P%")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return UnexpectedLimitOf(value) ? std::string() : std::string(Say(help::kNotUnexpectedLimit)) + value;
            },
            "N|P%"));
    app.add_option("--threshold", options.thresholds, say(thresholds::kHelp))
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

void addTlsOptions(CLI::App& app, Options& options, bool& insecure)
{
    TlsSettings& tls = options.tlsSettings;
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    auto* tlsFlag = app.add_flag("--tls", options.tls, say(help::kTls));
    app.add_option("--ca-file", tls.caFile, say(help::kCaFile))
        ->check(FileName())
        ->needs(tlsFlag);
    app.add_option("--cert", tls.certFile, say(help::kCert))
        ->check(FileName())
        ->needs(tlsFlag);
    auto* keyOption = app.add_option("--key", tls.keyFile, say(help::kKey))->check(FileName())->needs(tlsFlag);
    app.add_option("--key-pass-file", tls.keyPassFile,
                   say(help::kKeyPassFile))
        ->check(FileName())
        ->needs(keyOption);
    app.add_option("--server-name", tls.serverName,
                   say(help::kServerName))
        ->needs(tlsFlag);
    AddNamedOption(app, "--tls-min", tls.minVersion, kTlsVersionNames, OneOfNames(kTlsVersionNames),
             say(help::kTlsMin))
        ->needs(tlsFlag);
    app.add_flag("--insecure", insecure, say(help::kInsecure))
        ->needs(tlsFlag);
}

} // namespace

std::variant<Options, int> ParseOptions(int argc, const char* const* argv, std::string_view subcommandsHelp)
{
    const Named named = namedIn(argc, argv);
    CLI::App app;
    if (named.help) {
        // The help's texts, the exit statuses among them, only for the help.
        app.description(std::string(Say(help::kIntro)) + std::string(subcommandsHelp) + exitStatusHelp() +
                        std::string(Say(help::kLoadMode)));
    }
    SpeakProcessLanguage(app, kProgram);
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    Options options;
    bool insecure = false;
    // Options of load mode and of TLS are built only when the command line
    // names one of them (or asks for the help): a single exchange over
    // plain TCP builds neither, and a refusal of one out of its mode still
    // names it.

    AddNamedOption(app, "--type", options.type, commandTypeNames(),
             CLI::Validator(
                 [](const std::string& value) {
                     return CommandTypeNamed(value) ? std::string()
                                                    : fieldrules::Said(help::kNotCommandType, {value});
                 },
                 "trx48|racal|cpcc"),
             say(help::kType));
    // Integers kept as text: the field rules check them with their prompts.
    app.add_option("-p,--port", options.port, say(help::kPort))->type_name("INT")->capture_default_str();
    app.add_option("--header", options.header, say(help::kHeader))
        ->type_name("INT")
        ->capture_default_str();
    app.add_option("--trailer", options.trailer, say(help::kTrailer))
        ->type_name("INT")
        ->capture_default_str();
    auto* headerText =
        app.add_option_function<std::string>(
               "--header-text", [&options](const std::string& text) { options.headerText = text; },
               say(help::kHeaderText))
            ->type_name("TEXT");
    app.add_option_function<std::string>(
           "--trailer-text", [&options](const std::string& text) { options.trailerText = text; },
           say(help::kTrailerText))
        ->type_name("TEXT");
    app.add_flag("--header-seq", options.headerSequence, say(help::kHeaderSeq))
        ->excludes(headerText);
    addDuration(app, "-t,--timeout", options.timeoutSeconds, kLimitRange, help::kTimeout)
        ->default_str(std::to_string(CRYPTOLINK_DEFAULT_REPLY_MS / 1000) + "s");
    addDuration(app, "--connect-timeout", options.connectTimeoutSeconds, kLimitRange, help::kConnectTimeout)
        ->default_str(std::to_string(CRYPTOLINK_DEFAULT_CONNECT_MS / 1000) + "s");
    app.add_option("--repeat", options.repeat, say(help::kRepeat))
        ->check(IntegerIn(1, 1000000000));
    addDuration(app, "--duration", options.duration, {0.001, 31536000, "1ms to 8760h"},
                help::kDuration);
    if (named.load) {
        addLoadOptions(app, options);
    }
    AddNamedOption(app, "--format", options.format, kFormatNames, OneOfNames(kFormatNames), say(help::kFormat));
    app.add_flag("--decode", options.decode,
                 say(help::kDecode));
    app.add_option("--commands", options.commandsFile, say(help::kCommands))->check(FileName());
    app.add_flag("-v,--verbose", options.verbose, say(help::kVerbose));
    app.add_flag("-q,--quiet", options.quiet, say(help::kQuiet));
    AddExpectationOptions(app, options.expectErrors, options.expectReply);
    if (named.tls) {
        addTlsOptions(app, options, insecure);
    }
    app.add_option("ADDRESS", options.address, say(help::kAddress))->required();
    auto* request = app.add_option("REQUEST", options.request,
                   say(help::kRequest));
    auto* command = app.add_option("--command", options.command, say(help::kCommandOption))->type_name("CODE")->excludes(request);
    app.add_option("--field", options.fields, say(help::kFieldOption))->type_name("NAME=VALUE")->needs(command)->allow_extra_args(false);
    try {
        app.parse(argc, argv);
        refuseOutOfMode(app, options, named.load);
        options.portGiven = app.count("--port") > 0;
        refuseOutOfType(app, options);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    options.tlsSettings.verify = !insecure;
    return options;
}

} // namespace vaultcheck::cli
