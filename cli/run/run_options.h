// vaultcheck-cli run SUITE: the command line of the run subcommand. The
// target options are kept unset unless given, since the suite file's
// target fills what the command line leaves out.
#ifndef VAULTCHECK_CLI_RUN_OPTIONS_H
#define VAULTCHECK_CLI_RUN_OPTIONS_H

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "options/cli_options.h"
#include "command_type.h"
#include "language.h"
#include "options/option_words.h"
#include "tls_settings.h"

namespace CLI {
class App;
}

namespace vaultcheck::cli {

// The TLS options the command line gave, each unset unless given: each
// turns TLS on and replaces the suite's own setting, that one only.
struct TlsOverrides {
    std::optional<std::string> caFile;
    std::optional<std::string> certFile;
    std::optional<std::string> keyFile;
    std::optional<std::string> keyPassFile;
    std::optional<std::string> serverName;
    std::optional<TlsVersion> minVersion;
    bool insecure = false;

    bool any() const;
    // settings with each given option in place of its own.
    TlsSettings over(TlsSettings settings) const;
};

struct RunOptions {
    std::string suite; // a file, or - for standard input
    std::optional<std::string> address;
    std::optional<std::string> port;
    std::optional<CommandType> type;
    std::optional<std::string> header;
    std::optional<std::string> trailer;
    // Put after "--" in the names of the target options ("against-" for
    // compare's other side), for refusals to name the option given.
    std::string optionPrefix;
    std::optional<double> timeoutSeconds;
    std::optional<double> connectTimeoutSeconds;
    bool tls = false; // --tls: over TLS, with the suite's settings
    TlsOverrides tlsOptions;
    std::vector<std::string> expectErrors;
    std::string expectReply;
    OutputFormat format = OutputFormat::Text;
    std::string junitFile;  // empty: none written
    std::string recordFile; // empty: none written
    // --volatile: reply fields the recording checks by kind and length only.
    std::vector<std::string> volatileFields;
    std::string commandsFile;
    bool failFast = false; // no step after the first that fails
    // Each step's exchange traced on standard error (and in JSON), as a
    // single exchange's -v; or nothing but the steps that did not pass.
    bool verbose = false;
    bool quiet = false;
};

// The names the target options go by: none for the target a run or a
// comparison's side A reaches; for another, a prefix ("against": the
// address is --against, the port --against-port) and the help words that
// put each option's own to that side (%1: its help), the address's and
// --tls's.
struct TargetOptionNames {
    std::string prefix;
    Bilingual help{"", ""};
    Bilingual address{"", ""};
    Bilingual tls{"", ""};
};

// The options that say where a target is and how it is reached: address,
// port, header and trailer lengths, the limits and TLS.
void AddTargetOptions(CLI::App& app, RunOptions& options, const TargetOptionNames& names, const OptionWords& words);

// argv starts at "run". The options, or the exit status to end with.
std::variant<RunOptions, int> ParseRunOptions(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
