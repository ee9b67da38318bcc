// vaultcheck-cli's command line, read into one struct: the choices as the
// core's enums, the integer fields still as text, since the dialog's field
// rules read them later with its prompts.
#ifndef VAULTCHECK_CLI_OPTIONS_H
#define VAULTCHECK_CLI_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command_type.h"
#include "cryptolink.h"
#include "load_run.h"
#include "report/formats.h"
#include "tls_settings.h"
#include "wire_limits.h"

namespace vaultcheck::cli {

struct Options {
    CommandType type = CommandType::Trx48;
    std::string address;
    std::string port = std::to_string(kDefaultPort);
    std::string header = std::to_string(kDefaultHeaderLength);
    std::string trailer = "0";
    // RACAL: header and trailer bytes; unset: NUL bytes.
    std::optional<std::string> headerText;
    std::optional<std::string> trailerText;
    bool headerSequence = false;
    std::string request = "-"; // -: standard input
    // RACAL: the request built from these fields by the commands file, in
    // place of REQUEST; empty: REQUEST.
    std::string command;
    std::vector<std::string> fields; // NAME=VALUE
    // Seconds, fractions allowed (durations as duration_text.h reads them).
    double timeoutSeconds = CRYPTOLINK_DEFAULT_REPLY_MS / 1000.0;
    double connectTimeoutSeconds = CRYPTOLINK_DEFAULT_CONNECT_MS / 1000.0;
    // --port was given, so ADDRESS may not carry a port as well.
    bool portGiven = false;
    // Put after "--" in the names refusals give the port, header and trailer
    // options: "against-" where they came from compare's --against-* options.
    std::string optionPrefix;
    OutputFormat format = OutputFormat::Text;
    bool decode = false;
    std::string commandsFile; // empty: the one installed
    // Single mode: the exchange traced on standard error, or nothing but
    // the reply and errors.
    bool verbose = false;
    bool quiet = false;

    // What a reply must be: any of these RACAL error codes (none: any
    // code) and a pattern over the reply as printed (empty: any reply).
    std::vector<std::string> expectErrors;
    std::string expectReply;
    // Load mode: how many replies may miss them, a count or "P%" of the
    // replies; empty: none.
    std::string maxUnexpected;

    // Load mode, when either of repeat and duration is set.
    std::uint64_t repeat = 0;
    double duration = 0;
    unsigned concurrency = 1;
    Connection connection = Connection::New;
    unsigned pipeline = 1;
    unsigned threads = 0; // kept connections: event loops; 0: one per core
    double rate = 0;
    double warmup = 0;
    // Open loop: the least share of --rate to achieve; 0: no floor, the
    // report warns below kRateShortfallRatio.
    double minRateRatio = 0;
    // --threshold expressions, each checked by ParseThreshold.
    std::vector<std::string> thresholds;
    std::string histogramFile; // empty: none written
    std::string plotFile;      // empty: none drawn

    bool tls = false;
    // Files, server name, lowest version, and verify (off with --insecure).
    TlsSettings tlsSettings;

    bool loadMode() const { return repeat > 0 || duration > 0; }
};

// The options, or the exit status to end with at once: 0 after --help,
// kBadArguments after the parser's message.
// subcommandsHelp is the top-level help's paragraph on the subcommands,
// placed after the introduction.
std::variant<Options, int> ParseOptions(int argc, const char* const* argv, std::string_view subcommandsHelp = {});

} // namespace vaultcheck::cli

#endif
