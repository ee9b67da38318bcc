#include "options/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <string>

#include "build_request/build_texts.h"
#include "command_line_words.h"
#include "console/complaint.h"
#include "exchange/expectation_options.h"
#include "exit_status.h"
#include "field_rules.h"
#include "language.h"
#include "load/load_options.h"
#include "named_option.h"
#include "options/cli_help_texts.h"
#include "options/duration_option.h"
#include "options/exchange_flags.h"
#include "options/exit_status_help.h"
#include "options/format_option.h"
#include "options/option_given.h"
#include "options/option_words.h"
#include "options/tls_options.h"
#include "single/single_options.h"

namespace vaultcheck::cli {

namespace {

OptionNames<CommandType> commandTypeNames()
{
    OptionNames<CommandType> names;
    for (const auto& entry : kCommandTypeNames) {
        names.emplace_back(entry.lower, entry.type);
    }
    return names;
}

// The header's and trailer's bytes, and --command's request, are a RACAL
// message's only.
constexpr std::string_view kRacalOnlyFlags[] = {flags::kHeaderText, flags::kTrailerText, flags::kHeaderSeq,
                                                flags::kCommand};

void refuseOutOfType(const CLI::App& app, const Options& options)
{
    if (options.type == CommandType::Racal) {
        return;
    }
    for (const std::string_view flag : kRacalOnlyFlags) {
        if (Given(app, flag)) {
            throw CLI::ValidationError(std::string(flag), std::string(Say(help::kOnlyRacal)));
        }
    }
}

// Options that mean something in one mode only are refused in the other
// rather than silently left unused.
void refuseOutOfMode(const CLI::App& app, const Options& options, bool loadOptionsBuilt)
{
    RefuseTraceChoices(app, options);
    if (options.loadMode()) {
        RefuseInLoadMode(app, options);
    } else if (loadOptionsBuilt) { // unbuilt, none of them was named
        RefuseLoadOptions(app);
    }
}

// Which groups of options a command line may need: those it may name, and
// all of them for the help. A group unbuilt is one no word could name, so
// the parse goes as it would with it built; its fields keep their defaults.
struct NamedGroups {
    bool help = false;
    bool load = false;
    bool tls = false;
    bool framing = false;       // a RACAL header's and trailer's bytes
    bool requestFields = false; // --command and --field
    bool reply = false;         // what a single exchange prints
    bool expectations = false;
};

constexpr std::string_view kFramingFlags[] = {flags::kHeaderText, flags::kTrailerText, flags::kHeaderSeq};
constexpr std::string_view kRequestFieldFlags[] = {flags::kCommand, flags::kField};
constexpr std::string_view kReplyFlags[] = {flags::kDecode, flags::kCommands, flags::kVerbose, flags::kQuiet};
constexpr std::string_view kExpectationFlags[] = {kExpectErrorFlag, kExpectReplyFlag};

// An option is named by its name before any "=", before a lone "--".
NamedGroups namedIn(int argc, const char* const* argv)
{
    NamedGroups named;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            break;
        }
        const std::string_view name = word.substr(0, word.find('='));
        const auto among = [&](const auto& names) {
            return std::find(std::begin(names), std::end(names), name) != std::end(names);
        };
        // A word of one dash may hold several letters ("-vq"), each naming one.
        const auto hasLetter = [&](std::string_view letter) {
            return word.size() > 1 && word[0] == '-' && word[1] != '-' &&
                word.find(letter.back(), 1) != std::string_view::npos;
        };
        named.help = named.help || name == "--help" || hasLetter("-h");
        named.load = named.load || among(kLoadOnlyFlags);
        named.tls = named.tls || among(kTlsFlags);
        named.framing = named.framing || among(kFramingFlags);
        named.requestFields = named.requestFields || among(kRequestFieldFlags);
        named.reply =
            named.reply || among(kReplyFlags) || hasLetter(flags::kVerboseLetter) || hasLetter(flags::kQuietLetter);
        named.expectations = named.expectations || among(kExpectationFlags);
    }
    for (bool* group :
         {&named.load, &named.tls, &named.framing, &named.requestFields, &named.reply, &named.expectations}) {
        *group = *group || named.help;
    }
    return named;
}

// A RACAL message's header and trailer bytes.
void addFraming(CLI::App& app, Options& options, const OptionWords& say)
{
    using namespace flags;
    auto* headerText = app.add_option_function<std::string>(
                              Named(kHeaderText), [&options](const std::string& text) { options.headerText = text; },
                              say(help::kHeaderText))
                           ->type_name("TEXT");
    app.add_option_function<std::string>(
           Named(kTrailerText), [&options](const std::string& text) { options.trailerText = text; },
           say(help::kTrailerText))
        ->type_name("TEXT");
    app.add_flag(Named(kHeaderSeq), options.headerSequence, say(help::kHeaderSeq))->excludes(headerText);
}

// The target, the message's framing (when it may be named) and the limits.
void addTargetOptions(CLI::App& app, Options& options, bool withFraming, const OptionWords& say)
{
    using namespace flags;
    AddNamedOption(app, Named(kType), options.type, commandTypeNames(),
                   CLI::Validator(
                       [](const std::string& value) {
                           return CommandTypeNamed(value) ? std::string()
                                                          : vaultcheck::SayFilled(help::kNotCommandType, {value});
                       },
                       "trx48|racal|cpcc"),
                   say(help::kType));
    // Integers kept as text: the field rules check them with their prompts.
    app.add_option(Named(kPort, kPortLetter), options.port, say(help::kPort))->type_name("INT")->capture_default_str();
    app.add_option(Named(kHeader), options.header, say(help::kHeader))->type_name("INT")->capture_default_str();
    app.add_option(Named(kTrailer), options.trailer, say(help::kTrailer))->type_name("INT")->capture_default_str();
    if (withFraming) {
        addFraming(app, options, say);
    }
    AddDurationOption(
        app, Named(kTimeout, kTimeoutLetter), [&options](double seconds) { options.timeoutSeconds = seconds; },
        kLimitRange, say(help::kTimeout))
        ->default_str(std::to_string(CRYPTOLINK_DEFAULT_REPLY_MS / 1000) + "s");
    AddDurationOption(
        app, Named(kConnectTimeout), [&options](double seconds) { options.connectTimeoutSeconds = seconds; },
        kLimitRange, say(help::kConnectTimeout))
        ->default_str(std::to_string(CRYPTOLINK_DEFAULT_CONNECT_MS / 1000) + "s");
}

// --repeat and --duration, which choose load mode.
void addLoadChoice(CLI::App& app, Options& options, const OptionWords& say)
{
    app.add_option(flags::Named(flags::kRepeat), options.repeat, say(help::kRepeat))->check(IntegerIn(1, 1000000000));
    AddDurationOption(
        app, flags::Named(flags::kDuration), [&options](double seconds) { options.duration = seconds; },
        {0.001, 31536000, {"1ms到8760h", "1ms to 8760h"}}, say(help::kDuration));
}

// ADDRESS and the request: REQUEST, or (when they may be named) --command
// with its --field values.
void addMessage(CLI::App& app, Options& options, bool withFields, const OptionWords& say)
{
    app.add_option("ADDRESS", options.address, say(help::kAddress))->required();
    auto* request = app.add_option("REQUEST", options.request, say(help::kRequest));
    if (!withFields) {
        return;
    }
    auto* command = app.add_option(flags::Named(flags::kCommand), options.command, say(help::kCommandOption))
                        ->type_name("CODE")
                        ->excludes(request);
    app.add_option(flags::Named(flags::kField), options.fields, say(help::kFieldOption))
        ->type_name("NAME=VALUE")
        ->needs(command)
        ->allow_extra_args(false);
}

} // namespace

std::variant<Options, int> ParseOptions(int argc, const char* const* argv, std::string_view subcommandsHelp)
{
    const NamedGroups named = namedIn(argc, argv);
    CLI::App app;
    // The help's texts, the option lines and the exit statuses among them,
    // only for the help.
    const OptionWords say(named.help);
    if (named.help) {
        app.description(std::string(Say(help::kIntro)) + std::string(subcommandsHelp) + ExitStatusHelp() +
                        std::string(Say(help::kLoadMode)));
    }
    SpeakProcessLanguage(app, kProgram);
    Options options;
    bool insecure = false;
    // A group of options is built only when the command line may name one
    // of them (or asks for the help): a plain single exchange builds the
    // target's and little else, and a refusal of one out of its mode or
    // framing still names it. The order they are built in is the help's.
    addTargetOptions(app, options, named.framing, say);
    addLoadChoice(app, options, say);
    if (named.load) {
        AddLoadOptions(app, options, say);
    }
    AddFormatOption(app, options.format, say(help::kFormat));
    if (named.reply) {
        AddReplyOptions(app, options, say);
    }
    if (named.expectations) {
        AddExpectationOptions(app, options.expectErrors, options.expectReply, say);
    }
    if (named.tls) {
        AddTlsOptions(app, options, insecure, say);
    }
    addMessage(app, options, named.requestFields, say);
    try {
        app.parse(argc, argv);
        refuseOutOfMode(app, options, named.load);
        options.portGiven = Given(app, flags::kPort);
        refuseOutOfType(app, options);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    options.tlsSettings.verify = !insecure;
    return options;
}

} // namespace vaultcheck::cli
