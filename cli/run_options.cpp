/*
 * Describes the options of the run subcommand to CLI11 and parses the command line into a
 * RunOptions. Each option is bound to a field or to a callback that writes one, so the values
 * arrive while parse runs; what CLI11 cannot express, the report kind and the inverted --insecure,
 * is settled afterwards. The result is either the filled options or an exit status for the caller
 * to end with.
 */
#include "run_options.h"

#include <CLI/CLI.hpp>

#include "cli_help_texts.h"
#include "command_line_words.h"
#include "duration_option.h"
#include "exit_status.h"
#include "expectation_options.h"
#include "field_rules.h"
#include "named_option.h"
#include "run_help_texts.h"
#include "vaultcheck_version.h"

namespace vaultcheck::cli {

namespace {

// Leaves the field empty unless the flag is given, so a later step can tell an absent option from
// one given its default value. The callback keeps a reference to the field, which must outlive the
// parse.
template <typename T>
CLI::Option* addOptional(CLI::App& app, const std::string& flag, std::optional<T>& field, const std::string& help)
{
    return app.add_option_function<T>(flag, [&field](const T& value) { field = value; }, help);
}

} // namespace

std::variant<RunOptions, int> ParseRunOptions(int argc, const char* const* argv)
{
    CLI::App app{std::string(Say(help::kRunIntro)), "vaultcheck-cli run"};
    SpeakProcessLanguage(app, "vaultcheck-cli " VAULTCHECK_VERSION);
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    // The options and callbacks registered below point into this local object, so parsing has to
    // finish before it is returned.
    RunOptions options;
    bool insecure = false;
    app.add_option("SUITE", options.suite, say(help::kSuite))->required();
    addOptional(app, "--address", options.address, say(help::kAddress));
    // Integers kept as text: the field rules check them with their prompts.
    addOptional(app, "-p,--port", options.port, say(help::kPort))->type_name("INT");
    app.add_option_function<std::string>(
        "--type",
        [&options](const std::string& name) { options.type = CommandTypeNamed(name); },
        say(help::kType))
        ->check(CLI::Validator(
            [](const std::string& value) {
                // CLI11 takes an empty string as acceptance and other text as the error to show.
                // Validators run before the callback, so the callback above sees only names that
                // CommandTypeNamed knows.
                return CommandTypeNamed(value) ? std::string()
                                               : fieldrules::Said(help::kNotCommandType, {value});
            },
            "trx48|racal|cpcc"));
    addOptional(app, "--header", options.header, say(help::kHeader))->type_name("INT");
    addOptional(app, "--trailer", options.trailer, say(help::kTrailer))->type_name("INT");
    // Durations as a suite's timeout takes them, unset unless given.
    AddDurationOption(app, "-t,--timeout", [&options](double seconds) { options.timeoutSeconds = seconds; },
                      kLimitRange, help::kRunTimeout);
    AddDurationOption(app, "--connect-timeout",
                      [&options](double seconds) { options.connectTimeoutSeconds = seconds; }, kLimitRange,
                      help::kConnectTimeout);
    AddExpectationOptions(app, options.expectErrors, options.expectReply);
    const std::vector<std::pair<std::string, OutputFormat>> formats{{"text", OutputFormat::Text},
                                                                    {"json", OutputFormat::Json}};
    AddNamedOption(app, "--format", options.format, formats, OneOfNames(formats), say(help::kRunFormat));
    std::vector<std::string> report;
    // Takes two values for one flag, as in "--report junit out.xml". The kind and the file land in
    // one list, so the kind is checked by hand after the parse.
    app.add_option("--report", report, say(help::kReport))->expected(2)->type_name("junit FILE");
    app.add_option("--record", options.recordFile, say(help::kRecord))->type_name("FILE")->check(FileName());
    app.add_flag("--fail-fast", options.failFast, say(help::kFailFast));
    auto* verbose = app.add_flag("-v,--verbose", options.verbose, say(help::kRunVerbose));
    // Giving both -q and -v is a parse error, so later code need not choose between them.
    app.add_flag("-q,--quiet", options.quiet, say(help::kRunQuiet))->excludes(verbose);
    app.add_option("--commands", options.commandsFile, say(help::kRunCommands))->check(FileName());
    auto* tlsFlag = app.add_flag("--tls", options.tls, say(help::kTls));
    TlsSettings& tls = options.tlsSettings;
    app.add_option("--ca-file", tls.caFile, say(help::kCaFile))->check(FileName())->needs(tlsFlag);
    app.add_option("--cert", tls.certFile, say(help::kCert))->check(FileName())->needs(tlsFlag);
    auto* keyOption = app.add_option("--key", tls.keyFile, say(help::kKey))->check(FileName())->needs(tlsFlag);
    // Needs --key, which itself needs --tls, so a passphrase file calls for both of the others on
    // the command line.
    app.add_option("--key-pass-file", tls.keyPassFile, say(help::kKeyPassFile))->check(FileName())->needs(keyOption);
    app.add_option("--server-name", tls.serverName, say(help::kServerName))->needs(tlsFlag);
    app.add_flag("--insecure", insecure, say(help::kInsecure))->needs(tlsFlag);
    try {
        app.parse(argc - 1, argv + 1);
        if (!report.empty()) {
            if (report[0] != "junit") {
                // ValidationError derives from ParseError, so the catch below reports a wrong kind
                // just as it does CLI11's own errors.
                throw CLI::ValidationError("--report", fieldrules::Said(help::kNotJunit, {report[0]}));
            }
            options.junitFile = report[1];
        }
    } catch (const CLI::ParseError& error) {
        // Help and version requests also arrive as exceptions. app.exit prints what is due and
        // gives 0 for those; other codes become kBadArguments.
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    // The flag is the reverse of the field and is filled only by the parse, so this must come
    // after it: without --insecure, verify is true.
    tls.verify = !insecure;
    return options;
}

} // namespace vaultcheck::cli
