/*
 * Turns the command line of a run into RunOptions, or into the exit status to end with. The
 * options are registered on a CLI11 app with callbacks that write straight into one RunOptions, so
 * that object has to outlive the parse. Target options stay unset unless given, which lets a later
 * merge tell "not given" from a value and keep the suite's own. The target options are registered
 * apart from the rest, under an optional name prefix, so that a second target can have its own
 * set. TLS options are gathered in TlsOverrides and laid over a suite's settings afterwards.
 */
#include "run/run_options.h"
#include "console/complaint.h"
#include "options/format_option.h"

#include <CLI/CLI.hpp>

#include "options/cli_help_texts.h"
#include "command_line_words.h"
#include "options/duration_option.h"
#include "exit_status.h"
#include "exchange/expectation_options.h"
#include "field_rules.h"
#include "named_option.h"
#include "options/tls_options.h"
#include "run/run_help_texts.h"
#include "tls_version.h"

namespace vaultcheck::cli {

namespace {

// CLI11 runs the callback only when the option was given, so field stays empty otherwise. The
// callback holds a reference to field, which must still exist when the app parses.
template <typename T>
CLI::Option* addOptional(CLI::App& app, const std::string& flag, std::optional<T>& field, const std::string& help)
{
    return app.add_option_function<T>(flag, [&field](const T& value) { field = value; }, help);
}

// A file option kept unset unless given, and refused when its name is empty.
CLI::Option* addFile(CLI::App& app, const std::string& flag, std::optional<std::string>& field, const std::string& help)
{
    return addOptional(app, flag, field, help)->type_name("FILE")->check(FileName());
}

} // namespace

// An optional counts by being set, not by what it holds: a serverName of empty text still counts
// as given.
bool TlsOverrides::any() const
{
    return caFile || certFile || keyFile || keyPassFile || serverName || minVersion || insecure;
}

// Works on its own copy, so the caller's settings stay as they were. A setting whose option was
// not given passes through unchanged.
TlsSettings TlsOverrides::over(TlsSettings settings) const
{
    settings.caFile = caFile.value_or(settings.caFile);
    settings.certFile = certFile.value_or(settings.certFile);
    settings.keyFile = keyFile.value_or(settings.keyFile);
    settings.keyPassFile = keyPassFile.value_or(settings.keyPassFile);
    settings.serverName = serverName.value_or(settings.serverName);
    settings.minVersion = minVersion.value_or(settings.minVersion);
    // The option can only turn verification off: a suite with verify false keeps it false when
    // --insecure is absent, and true stays true only without it.
    settings.verify = settings.verify && !insecure;
    return settings;
}

void AddTargetOptions(CLI::App& app, RunOptions& options, const TargetOptionNames& names, const OptionWords& words)
{
    // Building the help words is skipped unless help was asked for; the options then carry empty
    // help, which is never shown.
    const auto say = [&names, &words](const Bilingual& text) {
        if (!words.helpAsked()) {
            return std::string();
        }
        return names.prefix.empty() ? std::string(Say(text)) : vaultcheck::SayFilled(names.help, {std::string(Say(text))});
    };
    // "--port" for A, "--against-port" for B; the address alone is "--against".
    const auto flag = [&names](const std::string& name, const char* shortName = nullptr) {
        // Short names exist for the unprefixed target only. With "-p", port becomes "-p,--port"; a
        // second target on the same app claiming -p again would be refused by CLI11.
        if (names.prefix.empty()) {
            return shortName != nullptr ? std::string(shortName) + ",--" + name : "--" + name;
        }
        return "--" + names.prefix + "-" + name;
    };
    // Stored with its closing hyphen, so "--" + optionPrefix + "port" gives --against-port for
    // "against" and --port for no prefix.
    options.optionPrefix = names.prefix.empty() ? std::string() : names.prefix + "-";
    addOptional(app, names.prefix.empty() ? "--address" : "--" + names.prefix, options.address,
                names.prefix.empty() ? say(help::kAddress) : words(names.address));
    // Integers kept as text: the field rules check them with their prompts.
    addOptional(app, flag("port", "-p"), options.port, say(help::kPort))->type_name("INT");
    addOptional(app, flag("header"), options.header, say(help::kHeader))->type_name("INT");
    addOptional(app, flag("trailer"), options.trailer, say(help::kTrailer))->type_name("INT");
    // Durations as a suite's timeout takes them, unset unless given.
    AddDurationOption(app, flag("timeout", "-t"), [&options](double seconds) { options.timeoutSeconds = seconds; },
                      kLimitRange, say(help::kRunTimeout));
    AddDurationOption(app, flag("connect-timeout"),
                      [&options](double seconds) { options.connectTimeoutSeconds = seconds; }, kLimitRange,
                      say(help::kConnectTimeout));
    // A suite's target may bring any TLS setting: the options need neither
    // --tls nor one another, each replaces its own setting.
    app.add_flag(flag("tls"), options.tls, names.prefix.empty() ? say(help::kRunTls) : words(names.tls));
    TlsOverrides& tls = options.tlsOptions;
    addFile(app, flag("ca-file"), tls.caFile, say(help::kCaFile));
    addFile(app, flag("cert"), tls.certFile, say(help::kCert));
    addFile(app, flag("key"), tls.keyFile, say(help::kKey));
    addFile(app, flag("key-pass-file"), tls.keyPassFile, say(help::kKeyPassFile));
    addOptional(app, flag("server-name"), tls.serverName, say(help::kServerName));
    app.add_option_function<std::string>(
           flag("tls-min"),
           [&tls](const std::string& name) {
               // A name outside the table is refused by the check below before this callback runs,
               // so the loop finds its version.
               for (const auto& [text, version] : TlsVersionNames()) {
                   if (name == text) {
                       tls.minVersion = version;
                   }
               }
           },
           say(help::kTlsMin))
        ->type_name("TEXT")
        ->check(OneOfNames(TlsVersionNames()));
    app.add_flag(flag("insecure"), tls.insecure, say(help::kInsecure));
}

std::variant<RunOptions, int> ParseRunOptions(int argc, const char* const* argv)
{
    // The help's words only for the help.
    const OptionWords say(HelpAsked(argc, argv));
    CLI::App app{say(help::kRunIntro), "vaultcheck-cli run"};
    SpeakProcessLanguage(app, kProgram);
    RunOptions options;
    app.add_option("SUITE", options.suite, say(help::kSuite))->required();
    AddTargetOptions(app, options, {}, say);
    app.add_option_function<std::string>(
        "--type",
        [&options](const std::string& name) { options.type = CommandTypeNamed(name); },
        say(help::kType))
        ->check(CLI::Validator(
            [](const std::string& value) {
                // For a CLI11 validator an empty string means accepted; any other text is the
                // refusal shown to the user.
                return CommandTypeNamed(value) ? std::string()
                                               : vaultcheck::SayFilled(help::kNotCommandType, {value});
            },
            "trx48|racal|cpcc"));
    AddExpectationOptions(app, options.expectErrors, options.expectReply, say);
    AddFormatOption(app, options.format, say(help::kRunFormat));
    std::vector<std::string> report;
    AddReportOption(app, report, say(help::kReport));
    app.add_option("--record", options.recordFile, say(help::kRecord))->type_name("FILE")->check(FileName());
    // get_option throws for a name not yet registered, so --record has to be added before this
    // line.
    app.add_option("--volatile", options.volatileFields, say(help::kVolatile))
        ->type_name("NAME")
        ->needs(app.get_option("--record"));
    app.add_flag("--fail-fast", options.failFast, say(help::kFailFast));
    auto* verbose = app.add_flag("-v,--verbose", options.verbose, say(help::kRunVerbose));
    app.add_flag("-q,--quiet", options.quiet, say(help::kRunQuiet))->excludes(verbose);
    app.add_option("--commands", options.commandsFile, say(help::kRunCommands))->check(FileName());
    try {
        app.parse(argc - 1, argv + 1);
        // Kept inside the try so that a ParseError raised for the report's words ends the same way
        // as one from the parser itself.
        options.junitFile = ReportFileOf(report);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports a request for help as a ParseError too. exit prints the help or the error
        // and gives 0 for help; its various other codes all become kBadArguments.
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    // The callbacks still refer to the local options, not to the returned value, so the app must
    // not parse again after this.
    return options;
}

} // namespace vaultcheck::cli
