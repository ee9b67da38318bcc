#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>
#include <vector>

#include "named_option.h"
#include "vaultcheck_version.h"

namespace hsmsim {

namespace {

const vaultcheck::OptionNames<Fault> kFaults = {
    {"none", Fault::None},   {"silent", Fault::Silent}, {"close", Fault::Close}, {"reset", Fault::Reset},
    {"split", Fault::Split}, {"short", Fault::Short},   {"long", Fault::Long},   {"delay", Fault::Delay},
    {"wrong-header", Fault::WrongHeader},
};

const vaultcheck::OptionNames<TlsCeiling> kTlsCeilings = {{"1.2", TlsCeiling::V1_2}, {"1.3", TlsCeiling::V1_3}};

// An error code goes on the wire as two bytes: two printable ASCII
// characters, neither a byte of a longer character nor a control byte that
// would act on the terminal of whoever reads the reply, nor a blank that
// reports listing codes apart by blanks would split.
std::string errorCodeRefusal(const std::string& value)
{
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c <= 0x7E; });
    if (value.size() == 2 && printable) {
        return {};
    }
    // The value itself is left out: it may hold the very bytes refused.
    return "an error code is exactly two printable ASCII characters (letters, digits, punctuation; no blank)";
}

} // namespace

std::variant<Options, int> ParseOptions(int argc, const char* const* argv)
{
    CLI::App app{"hsmsim: a stand-in payment HSM speaking TRX48, RACAL and CPCC framings.\n"
                 "Listens on loopback unless --bind names another address.\n"
                 "\n"
                 "Exit status:\n"
                 "  0    stopped by SIGTERM or SIGINT\n"
                 "  1    bad arguments, or a port could not be taken\n"};
    Options options;
    app.set_version_flag("--version", "hsmsim " VAULTCHECK_VERSION, "Print the version and exit");

    app.add_option("--bind", options.bind, "Address to listen on: IPv4, IPv6, or a name (its first address)")
        ->capture_default_str();
    app.add_option("--trx48-port", options.trx48Port, "TRX48 port (0: any free port; -1: off)")
        ->capture_default_str()
        ->check(CLI::Range(-1, 65535));
    app.add_option("--racal-port", options.racalPort, "RACAL port (0: any free port; -1: off)")
        ->capture_default_str()
        ->check(CLI::Range(-1, 65535));
    app.add_option("--cpcc-port", options.cpccPort, "CPCC port (0: any free port; -1: off)")
        ->capture_default_str()
        ->check(CLI::Range(-1, 65535));
    app.add_option("--header", options.header, "RACAL message header length")
        ->capture_default_str()
        ->check(CLI::Range(0, 99));
    app.add_option("--trailer", options.trailer, "RACAL message trailer length")
        ->capture_default_str()
        ->check(CLI::Range(0, 99));
    vaultcheck::AddNamedOption(app, "--fault", options.fault, kFaults, vaultcheck::OneOfNames(kFaults),
                               "Misbehave on every request: none, silent, close, reset, split, short, long, delay,\n"
                               "wrong-header (RACAL: the reply's header is not the request's)");
    app.add_option("--delay-ms", options.delayMs, "Delay before replying with --fault delay")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    app.add_option("--idle-timeout", options.idleSeconds,
                   "Seconds before an idle connection is closed; a request must also arrive whole within it")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    app.add_option(
           "--max-connections", options.maxConnections,
           "Open connections at most (lowered to what the descriptor limit allows); the longest idle makes room")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--threads", options.threads, "Worker threads")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--port-file", options.portFile,
                   "Once every listener is up, write one line per listener to this file: TYPE ADDRESS:PORT");
    app.add_option("--error", options.errorCode,
                   "RACAL: answer every request with this two-character error code and no data")
        ->check(CLI::Validator(errorCodeRefusal, "CODE"));
#ifdef HSMSIM_REPLAY
    auto* replayOption = app.add_option("--replay", options.replayFile,
                   "Answer from a suite recorded by vaultcheck-cli run --record (YAML): each request with\n"
                   "the reply recorded for the same request, the header echoed as the request carries it;\n"
                   "the listener of the suite's type only (its header and trailer lengths from the file)")
        ->type_name("FILE");
    app.add_option("--replay-miss", options.replayMiss,
                   "With --replay, RACAL: the error code of the reply to a request with no recording\n"
                   "(logged)")
        ->capture_default_str()
        ->check(CLI::Validator(errorCodeRefusal, "CODE"))
        ->needs(replayOption);
#endif
    app.add_flag("--quiet", options.quiet, "Do not print requests and replies");
    auto* certOption =
        app.add_option("--tls-cert", options.tlsCert, "TLS on every listener: the server's certificate chain (PEM)")
            ->check(CLI::ExistingFile);
    auto* keyOption = app.add_option("--tls-key", options.tlsKey, "The key of --tls-cert (PEM)")
                          ->check(CLI::ExistingFile)
                          ->needs(certOption);
    certOption->needs(keyOption);
    app.add_option("--tls-key-pass-file", options.tlsKeyPassFile,
                   "A file whose first line is the passphrase of --tls-key (a key that needs one is refused\n"
                   "without it; a passphrase is never asked for, nor taken on the command line)")
        ->check(CLI::ExistingFile)
        ->needs(keyOption);
    app.add_option("--tls-client-ca", options.tlsClientCa,
                   "Mutual TLS: require client certificates signed by this CA (PEM), refuse the rest")
        ->check(CLI::ExistingFile)
        ->needs(certOption);
    vaultcheck::AddNamedOption(app, "--tls-max", options.tlsMax, kTlsCeilings, vaultcheck::OneOfNames(kTlsCeilings),
                               "Highest TLS version offered: 1.2 or 1.3")
        ->needs(certOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version are not errors; every real parse error is 1.
        return app.exit(error) == 0 ? 0 : 1;
    }
    return options;
}

} // namespace hsmsim
