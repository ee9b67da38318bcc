/*
 * Declares the options on a CLI11 app, binds them to the fields of one Options and parses argv
 * into it. Validators that look at a single value run during the parse; the refuse functions run
 * right after it, because they compare several options and ask whether a flag was given at all.
 * They throw CLI11's own ValidationError, so a bad value and a bad combination leave through the
 * same catch. The caller gets either the filled Options or a status to exit with.
 */
#include "cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "connection_names.h"
#include "duration_text.h"
#include "expectation_options.h"
#include "named_option.h"
#include "exit_status.h"
#include "language.h"
#include "outcome.h"
#include "vaultcheck_version.h"

namespace vaultcheck::cli {

namespace {

template <typename Enum> using Names = OptionNames<Enum>;

// Takes the names from the shared table rather than a list of its own, so the two cannot drift
// apart.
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
// its line.
std::string exitStatusHelp()
{
    // A map, so that the lines come out in ascending status whatever order they are added in; each
    // vector keeps the meanings of one status in the order they were pushed.
    std::map<int, std::vector<std::string>> meanings;
    // Pushed before the outcomes, so this wording leads the line if an outcome shares the status.
    meanings[kBadArguments].push_back("bad arguments or a failed field check (the dialog's prompt on standard error)");
    for (const auto& info : kOutcomes) {
        meanings[info.exitStatus].emplace_back(info.help);
    }
    meanings[kLoadHadFailures].emplace_back("load mode: an exchange without a complete reply");
    meanings[kOutputNotWritten].emplace_back(
        "the reply could not be written to standard output (load mode: the report, or a --histogram or --plot file)");
    meanings[kRateBelowMinimum].emplace_back(
        "the run did not meet what was asked of it: a reply missed --expect-error or --expect-reply (load mode: more "
        "than --max-unexpected did, or the achieved rate fell below --min-rate-ratio of --rate; run: a step failed)");
    // 128 plus the signal's number, as shells report a process ended by a signal: SIGINT is 2,
    // giving 130, and SIGTERM is 15, giving 143.
    meanings[128 + 2].emplace_back("load mode: stopped by SIGINT (Ctrl+C), the report printed");
    meanings[128 + 15].emplace_back("load mode: stopped by SIGTERM, the report printed");
    constexpr std::size_t kColumns = 92;
    // Two blanks, a status of up to three digits and at least two blanks: "  130" is 5 characters
    // and is padded to 7, where the continuation lines start too.
    const std::string indent(7, ' ');
    std::string text = "Exit status:\n";
    for (const auto& [status, said] : meanings) {
        std::string line = "  " + std::to_string(status);
        line.resize(indent.size(), ' ');
        std::string words;
        for (std::size_t i = 0; i < said.size(); ++i) {
            words += (i == 0 ? "" : "; ") + said[i];
        }
        // Wrapped at a blank, the rest under the first word.
        for (std::size_t from = 0; from < words.size();) {
            std::size_t end = words.size();
            // The line already holds 7 characters, so up to 85 more fit in 92 columns. A remainder
            // that fits goes out whole, with end left at the end of the words.
            if (line.size() + end - from > kColumns) {
                // The search goes backwards from the character just past the last one that fits. A
                // blank exactly there still gives a full piece of 85 characters, since the blank
                // itself is not printed. Meanings therefore need a blank within each such stretch.
                end = words.rfind(' ', from + kColumns - line.size());
            }
            text += line + words.substr(from, end - from) + "\n";
            // Steps over the blank that was broken at. After the last piece this is one past the
            // size, which ends the loop.
            from = end + 1;
            line = indent;
        }
    }
    return text;
}

// The bounds are in seconds and both are allowed. The shown text is written by hand for the error
// message, so it has to change with them: 31536000 seconds is 8760h.
struct DurationRange {
    double least;
    double most;
    const char* shown;
};

// A length of time (duration_text.h) taken into field as seconds.
void addDuration(CLI::App& app, const std::string& flag, double& field, DurationRange range, const std::string& help)
{
    // The text is read twice: the validator refuses what cannot be read or is out of range, and
    // then this callback stores the seconds. CLI11 validates before it calls back, so the 0 of
    // value_or is never stored for a refused text. The field is held by reference and has to
    // outlive the parse.
    app.add_option_function<std::string>(
           flag, [&field](const std::string& text) { field = SecondsIn(text).value_or(0); }, help)
        ->type_name("DURATION")
        ->check(CLI::Validator(
            [range](const std::string& text) -> std::string {
                // A CLI11 validator accepts by returning an empty string; any other string is the
                // error message.
                const std::optional<double> seconds = SecondsIn(text);
                if (!seconds) {
                    return "not a number of seconds, nor one with ms, s, m or h: " + text;
                }
                // Compared after conversion, so the unit does not matter: 250ms is 0.25 and 2m is
                // 120.
                if (*seconds < range.least || *seconds > range.most) {
                    return "not from " + std::string(range.shown) + ": " + text;
                }
                return {};
            },
            ""));
}

constexpr Bilingual kVerboseAndQuiet{"不能同时使用 -v 和 -q", "-v and -q cannot be used together"};
constexpr Bilingual kQuietWithDecode{"-q 只输出应答，不能与 --decode 同用",
                                     "-q prints the reply only, so it cannot go with --decode"};
constexpr Bilingual kTraceNotInLoadMode{"负载模式不支持 -v 和 -q：跟踪只针对单次交换，负载模式只输出报告",
                                        "not in load mode: -v traces a single exchange, and load mode prints its "
                                        "report only"};

// How much single mode says: -v and -q ask for opposites, -q and --decode
// too, and load mode has a report instead of either.
void refuseTraceChoices(const CLI::App& app, const Options& options)
{
    // CLI11 counts an option under its long name even when it was given as -v or -q. This test
    // comes first, so in load mode the message is about the mode and not about the pair.
    for (const char* flag : {"--verbose", "--quiet"}) {
        if (options.loadMode() && app.count(flag) > 0) {
            throw CLI::ValidationError(flag, std::string(Say(kTraceNotInLoadMode)));
        }
    }
    if (options.verbose && options.quiet) {
        throw CLI::ValidationError("--quiet", std::string(Say(kVerboseAndQuiet)));
    }
    if (options.quiet && options.decode) {
        throw CLI::ValidationError("--quiet", std::string(Say(kQuietWithDecode)));
    }
}

// Options that mean something in one mode only are refused in the other
// rather than silently left unused.
void refuseOutOfMode(const CLI::App& app, const Options& options)
{
    // Goes before the early return below, because its checks on -v, -q and --decode apply to
    // single mode as well.
    refuseTraceChoices(app, options);
    if (!options.loadMode()) {
        // An option for load mode has to be added here too, or single mode would accept it without
        // using it. --repeat and --duration are not in the list because giving one of them is what
        // selects load mode.
        for (const char* flag :
             {"--concurrency", "--rate", "--pipeline", "--connection", "--warmup", "--min-rate-ratio", "--histogram",
              "--plot", "--max-unexpected"}) {
            // Asks whether the option was given, not what it holds: several of these have
            // defaults, and even a default value typed out is refused.
            if (app.count(flag) > 0) {
                throw CLI::ValidationError(flag, "only in load mode (with --repeat or --duration)");
            }
        }
        return;
    }
    // The limit counts replies that missed an expectation, so it needs one to count against.
    // Either of the two options will do, while CLI11's needs() would demand the one it names.
    if (app.count("--max-unexpected") > 0) {
        if (options.expectErrors.empty() && options.expectReply.empty()) {
            throw CLI::ValidationError("--max-unexpected", "needs --expect-error or --expect-reply");
        }
    }
    for (const char* flag : {"--decode", "--commands"}) {
        if (app.count(flag) > 0) {
            throw CLI::ValidationError(flag,
                                       "not in load mode, whose report counts RACAL error codes but decodes no reply");
        }
    }
}

// The header's and trailer's bytes are a RACAL message's only.
void refuseOutOfType(const CLI::App& app, const Options& options)
{
    // Only the options that set header or trailer bytes are refused for other types; the lengths,
    // --header and --trailer, are let through with any type.
    if (options.type == CommandType::Racal) {
        return;
    }
    for (const char* flag : {"--header-text", "--trailer-text", "--header-seq"}) {
        if (app.count(flag) > 0) {
            throw CLI::ValidationError(flag, "only with --type racal");
        }
    }
}

} // namespace

// Gives the filled Options, or the status to exit with: 0 after --help or --version, kBadArguments
// after a refusal. Anything CLI11 has to say is already printed by then.
std::variant<Options, int> ParseOptions(int argc, const char* const* argv)
{
    // The exit status table is generated, but the statuses named in the load mode paragraph (0, 4,
    // 8, 130 and 143) are typed out, so a changed constant has to be changed here by hand.
    CLI::App app{"vaultcheck-cli: send one request to a payment HSM and print its reply.\n\n"
                 "The reply prints on standard output as the Test dialog shows it: hex for TRX48 and\n"
                 "CPCC, text for RACAL. On a terminal, control and non-printable bytes of the reply are\n"
                 "written as \\xNN escapes (and a backslash as \\\\); a pipe or file gets the bytes as sent.\n\n" +
                 exitStatusHelp() +
                 "\n"
                 "Load mode (--repeat N and/or --duration TIME, as 30s, 2m or 250ms): the request over\n"
                 "--concurrency workers, a connection per exchange (--connection new) or kept-open\n"
                 "connections with up to --pipeline requests in flight (--connection keep); closed loop,\n"
                 "or --rate requests per second with latency from each request's scheduled time. Prints\n"
                 "exchanges, failures by outcome, replies per second and latency min / p50 / p90 / p99\n"
                 "/ p99.9 / max, requested and achieved rates, and in open loop how far each send fell\n"
                 "behind its schedule (--format json: one object). Exit status 0 when every exchange\n"
                 "got a complete reply, 4 otherwise; 8 when all replied but the achieved rate fell below\n"
                 "--min-rate-ratio of --rate. SIGINT or SIGTERM stops the run early and prints what was\n"
                 "done, marked interrupted, with exit status 130 or 143; a second signal ends at once.\n\n"
                 "Suites: vaultcheck-cli run SUITE [options] runs the requests of a suite file, each\n"
                 "checked against what it expects (see vaultcheck-cli run --help)."};
    // The app keeps references into this object and writes through them during the parse. Its
    // initial values are the defaults, and capture_default_str copies them into the help at the
    // moment it is called.
    Options options;
    // Kept apart from Options because the setting there has the opposite sense; it is turned round
    // after the parse.
    bool insecure = false;
    app.set_version_flag("--version", "vaultcheck-cli " VAULTCHECK_VERSION, "Print the version and exit");

    // CommandTypeNamed decides what is accepted here, in place of the OneOfNames check the other
    // named options use.
    AddNamedOption(app, "--type", options.type, commandTypeNames(),
             CLI::Validator(
                 [](const std::string& value) {
                     return CommandTypeNamed(value) ? std::string() : "not trx48, racal or cpcc: " + value;
                 },
                 "trx48|racal|cpcc"),
             "Command type: trx48, racal or cpcc");
    // Integers kept as text: the field rules check them with their prompts.
    app.add_option("-p,--port", options.port, "HSM service port, 0 to 65535")->type_name("INT")->capture_default_str();
    app.add_option("--header", options.header, "RACAL message header length, 0 to 99")
        ->type_name("INT")
        ->capture_default_str();
    app.add_option("--trailer", options.trailer, "RACAL message trailer length, 0 to 99")
        ->type_name("INT")
        ->capture_default_str();
    // Kept for the excludes() of --header-seq: fixed header bytes and a running number would both
    // fill the same header. CLI11 applies the exclusion whichever of the two comes first.
    auto* headerText =
        app.add_option_function<std::string>(
               "--header-text", [&options](const std::string& text) { options.headerText = text; },
               "RACAL: the header's bytes, exactly --header characters (default: NUL bytes)")
            ->type_name("TEXT");
    app.add_option_function<std::string>(
           "--trailer-text", [&options](const std::string& text) { options.trailerText = text; },
           "RACAL: the trailer's bytes, exactly --trailer characters (default: NUL bytes)")
        ->type_name("TEXT");
    app.add_flag("--header-seq", options.headerSequence,
                 "RACAL: number each request's header (decimal, zero-padded to --header, wrapping at its\n"
                 "width; from 1) and require the reply to echo it, else header_not_echoed; with\n"
                 "--connection keep replies are matched to requests by header")
        ->excludes(headerText);
    app.add_option("-t,--timeout", options.timeoutSeconds,
                   "Seconds to wait for the reply (0: as long as the system does)")
        ->capture_default_str()
        ->check(CLI::Range(0, 2000000));
    app.add_option("--connect-timeout", options.connectTimeoutSeconds,
                   "Seconds each address of ADDRESS is given to connect, over TLS also to complete\n"
                   "the handshake (0: as long as the system does)")
        ->capture_default_str()
        ->check(CLI::Range(0, 2000000));
    // CLI::Range takes its type from its arguments, so both bounds carry the same suffix; a plain
    // 1 beside 1000000000ull would not compile.
    app.add_option("--repeat", options.repeat, "Load mode: make this many exchanges")
        ->check(CLI::Range(1ull, 1000000000ull));
    // The lower bound refuses a run of zero length, while --warmup below accepts 0.
    addDuration(app, "--duration", options.duration, {0.001, 31536000, "1ms to 8760h"},
                "Load mode: run this long, a number of seconds or with ms, s, m or h (30s, 2m);\n"
                "with --repeat, whichever ends first");
    AddNamedOption(app, "--connection", options.connection, connectionNames(), OneOfNames(connectionNames()),
             "Load mode: new (a connection per exchange) or keep");
    app.add_option("--pipeline", options.pipeline, "Load mode with keep: requests in flight per connection, 1 to 16")
        ->capture_default_str()
        ->check(CLI::Range(1u, 16u));
    // Kept so that --min-rate-ratio can require it: without a requested rate there is nothing to
    // take a share of.
    auto* rateOption =
        app.add_option("--rate", options.rate, "Load mode: requests per second in all, on a fixed schedule (open loop)")
            ->check(CLI::Range(0.001, 10000000.0));
    app.add_option("--min-rate-ratio", options.minRateRatio,
                   "Load mode with --rate: exit 8 when the achieved rate is below this share of it,\n"
                   "above 0 and at most 1 (without it, a warning below 0.99)")
        ->check(CLI::Validator(
            [](const std::string& value) {
                double ratio = 0;
                // stod throws invalid_argument for "abc" and out_of_range for "1e999". The catch
                // around the parse takes only CLI11's errors, so both have to become a message
                // here.
                try {
                    ratio = std::stod(value);
                } catch (const std::exception&) {
                    return "not a number: " + value;
                }
                // CLI::Range includes both of its ends and so cannot express this interval. 1
                // passes, 0 and 1.5 do not, and "nan", which stod accepts, fails both comparisons.
                return ratio > 0 && ratio <= 1 ? std::string() : "above 0 and at most 1: " + value;
            },
            "(0,1]"))
        ->needs(rateOption);
    addDuration(app, "--warmup", options.warmup, {0, 3600, "0 to 1h"},
                "Load mode: exchanges made first for this long and not counted (seconds, or with\n"
                "ms, s, m or h)");
    app.add_option("--concurrency", options.concurrency, "Load mode: parallel workers")
        ->capture_default_str()
        ->check(CLI::Range(1u, 1024u));
    app.add_option("--histogram", options.histogramFile,
                   "Load mode: write the latency distribution to this file in HdrHistogram's\n"
                   "percentile text (Value in ms, Percentile, TotalCount, 1/(1-Percentile))")
        ->type_name("FILE");
    app.add_option("--plot", options.plotFile,
                   "Load mode: draw the run to this SVG file: replies per second over time above\n"
                   "the latency by percentile")
        ->type_name("FILE");
    AddNamedOption(app, "--format", options.format, kFormatNames, OneOfNames(kFormatNames), "Output: text, or json (one object)");
    app.add_flag("--decode", options.decode,
                 "RACAL: decode the reply (header, response code, error code and meaning, fields,\n"
                 "and the header length it fits when the one set does not)");
    app.add_option("--commands", options.commandsFile, "Commands file for --decode (default: the one installed)");
    // No excludes() ties this flag to --quiet; refuseTraceChoices handles the pair, so that the
    // refusal comes in the process's language.
    app.add_flag("-v,--verbose", options.verbose,
                 "Trace the exchange on standard error, each line behind the seconds since it\n"
                 "began: the address, the connection, the TLS version, cipher and server certificate,\n"
                 "every byte sent and received as hex and text with what its framing says, and the\n"
                 "timings (connect, TLS, first byte, total). Not in load mode");
    app.add_flag("-q,--quiet", options.quiet,
                 "Print the reply only: no note beside a good reply; failures still on standard error\n"
                 "and the exit status unchanged. Not with -v or --decode, nor in load mode");
    // Fills the two fields that refuseOutOfMode reads when --max-unexpected is given.
    AddExpectationOptions(app, options.expectErrors, options.expectReply);
    app.add_option("--max-unexpected", options.maxUnexpected,
                   "Load mode: exit 8 only when more replies than this missed the expectations, a count\n"
                   "or a share of the replies (5%); without it, any one does")
        ->type_name("N|P%")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // Only asks whether the text can be read as a limit; the result is dropped.
                return UnexpectedLimitOf(value) ? std::string() : "not a count nor a share as 5%: " + value;
            },
            "N|P%"));
    // The TLS options below require this flag, so giving one without --tls is an error instead of
    // a plain connection that ignores it.
    auto* tlsFlag = app.add_flag("--tls", options.tls, "Speak TLS to the HSM, verifying its certificate");
    // Has to be a reference: the options bind to these fields, and values parsed into a copy would
    // not reach the Options returned.
    TlsSettings& tls = options.tlsSettings;
    app.add_option("--ca-file", tls.caFile, "TLS: trust this CA file (PEM) instead of the system's store")
        ->needs(tlsFlag);
    app.add_option("--cert", tls.certFile, "TLS: client certificate chain for mutual TLS (PEM), with --key")
        ->needs(tlsFlag);
    auto* keyOption = app.add_option("--key", tls.keyFile, "TLS: the client certificate's key (PEM)")->needs(tlsFlag);
    // Requires --key, which in turn requires --tls, so the flag is demanded through the chain.
    app.add_option("--key-pass-file", tls.keyPassFile,
                   "TLS: a file whose first line is the passphrase of --key (a key that needs one is\n"
                   "refused without it; a passphrase is never asked for, nor taken on the command line)")
        ->needs(keyOption);
    app.add_option("--server-name", tls.serverName,
                   "TLS: the name the server's certificate must carry, also sent as SNI\n"
                   "(default: ADDRESS, checked against the certificate's IP addresses)")
        ->needs(tlsFlag);
    AddNamedOption(app, "--tls-min", tls.minVersion, kTlsVersionNames, OneOfNames(kTlsVersionNames),
             "TLS: lowest version accepted, 1.2 or 1.3")
        ->needs(tlsFlag);
    app.add_flag("--insecure", insecure, "TLS: do not verify the server's certificate (a warning every run)")
        ->needs(tlsFlag);
    // CLI11 hands out positional arguments in the order they are declared, so ADDRESS has to stay
    // ahead of REQUEST. Only ADDRESS is required, since the request may come from standard input.
    app.add_option("ADDRESS", options.address,
                   "HSM address: IPv4 (dotted decimal), IPv6 or a DNS name, optionally with its port\n"
                   "as HOST:PORT or [IPV6]:PORT (then without --port); a name is tried at each of its\n"
                   "addresses in turn, IPv6 and IPv4 alternating")
        ->required();
    app.add_option("REQUEST", options.request,
                   "Request: hex digits for TRX48 and CPCC (blanks and line breaks allowed), text for RACAL;\n"
                   "absent or - reads standard input, dropping one trailing line break");
    try {
        app.parse(argc, argv);
        // Inside the try, so that what it throws is printed and mapped to a status like a parse
        // error.
        refuseOutOfMode(app, options);
        // The port field holds a default when --port is absent, so its value alone cannot tell
        // whether the user set it. That matters because ADDRESS may carry a port of its own.
        options.portGiven = app.count("--port") > 0;
        refuseOutOfType(app, options);
    } catch (const CLI::ParseError& error) {
        // exit() prints the help, the version or the error. It returns 0 for the first two and a
        // code of CLI11's own for errors, such as 105 for a failed validation, which is replaced
        // by the documented status.
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    // Set on every successful parse. --insecure cannot be given without --tls, so without TLS this
    // is true.
    tls.verify = !insecure;
    return options;
}

} // namespace vaultcheck::cli
