#include "run_options.h"

#include <CLI/CLI.hpp>

#include "exit_status.h"
#include "expectation_options.h"
#include "named_option.h"

namespace vaultcheck::cli {

namespace {

template <typename T> void addOptional(CLI::App& app, const std::string& flag, std::optional<T>& field,
                                       const std::string& help)
{
    app.add_option_function<T>(flag, [&field](const T& value) { field = value; }, help);
}

} // namespace

std::variant<RunOptions, int> ParseRunOptions(int argc, const char* const* argv)
{
    CLI::App app{"vaultcheck-cli run: run the steps of a suite against one HSM, each checked against what\n"
                 "it expects; a line per step and a summary, exit status 0 when every step passed, 8 when\n"
                 "any failed, 1 for a suite file that cannot be run (nothing is sent), 3 when the target\n"
                 "could not be reached at all.\n\n"
                 "SUITE ending in .yaml, .yml or .json is a suite document (target and steps); any other\n"
                 "file, or - for standard input, holds one request a line, each a step expecting what\n"
                 "--expect-error and --expect-reply say. The options below override the suite's target.",
                 "vaultcheck-cli run"};
    RunOptions options;
    bool insecure = false;
    app.add_option("SUITE", options.suite, "The suite file, or - for standard input")->required();
    addOptional(app, "--address", options.address, "HSM IPv4 address, dotted decimal");
    addOptional(app, "-p,--port", options.port, "HSM service port, 0 to 65535");
    app.add_option_function<std::string>(
        "--type",
        [&options](const std::string& name) { options.type = CommandTypeNamed(name); },
        "Command type: trx48, racal or cpcc")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return CommandTypeNamed(value) ? std::string() : "not trx48, racal or cpcc: " + value;
            },
            "trx48|racal|cpcc"));
    addOptional(app, "--header", options.header, "RACAL message header length, 0 to 99");
    addOptional(app, "--trailer", options.trailer, "RACAL message trailer length, 0 to 99");
    app.add_option_function<int>(
           "-t,--timeout", [&options](int seconds) { options.timeoutSeconds = seconds; },
           "Seconds to wait for each reply (0: as long as the system does)")
        ->check(CLI::Range(0, 2000000));
    AddExpectationOptions(app, options.expectErrors, options.expectReply);
    const std::vector<std::pair<std::string, OutputFormat>> formats{{"text", OutputFormat::Text},
                                                                    {"json", OutputFormat::Json}};
    AddNamedOption(app, "--format", options.format, formats, OneOfNames(formats),
                   "Output: text (a line per step and a summary), or json (one object)");
    std::vector<std::string> report;
    app.add_option("--report", report, "Write a report of the run: junit FILE (JUnit XML, a testcase per step)")
        ->expected(2)
        ->type_name("junit FILE");
    app.add_option("--record", options.recordFile,
                   "Write a suite to this file whose steps expect what the HSM answered, with the\n"
                   "request and reply bytes under recorded: (see README)")
        ->type_name("FILE");
    app.add_option("--commands", options.commandsFile,
                   "Commands file for decoded fields and error meanings (default: the one installed)");
    auto* tlsFlag = app.add_flag("--tls", options.tls, "Speak TLS to the HSM, verifying its certificate");
    TlsSettings& tls = options.tlsSettings;
    app.add_option("--ca-file", tls.caFile, "TLS: trust this CA file (PEM)")->needs(tlsFlag);
    app.add_option("--cert", tls.certFile, "TLS: client certificate chain (PEM), with --key")->needs(tlsFlag);
    app.add_option("--key", tls.keyFile, "TLS: the client certificate's key (PEM)")->needs(tlsFlag);
    app.add_option("--key-pass-file", tls.keyPassFile, "TLS: a file whose first line is the key's passphrase")
        ->needs(tlsFlag);
    app.add_option("--server-name", tls.serverName, "TLS: the name the server's certificate must carry")
        ->needs(tlsFlag);
    app.add_flag("--insecure", insecure, "TLS: do not verify the server's certificate")->needs(tlsFlag);
    try {
        app.parse(argc - 1, argv + 1);
        if (!report.empty()) {
            if (report[0] != "junit") {
                throw CLI::ValidationError("--report", "the one report is junit: " + report[0]);
            }
            options.junitFile = report[1];
        }
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    tls.verify = !insecure;
    return options;
}

} // namespace vaultcheck::cli
