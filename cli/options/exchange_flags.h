// The names of the exchange's options (a single exchange and a load run
// share one command line), each written once: where the option is built
// and where a refusal names it both read it here.
#ifndef VAULTCHECK_CLI_EXCHANGE_FLAGS_H
#define VAULTCHECK_CLI_EXCHANGE_FLAGS_H

#include <string>
#include <string_view>

namespace vaultcheck::cli::flags {

// The target and the message.
inline constexpr std::string_view kType = "--type";
inline constexpr std::string_view kPort = "--port";
inline constexpr std::string_view kPortLetter = "-p";
inline constexpr std::string_view kHeader = "--header";
inline constexpr std::string_view kTrailer = "--trailer";
inline constexpr std::string_view kHeaderText = "--header-text";
inline constexpr std::string_view kTrailerText = "--trailer-text";
inline constexpr std::string_view kHeaderSeq = "--header-seq";
inline constexpr std::string_view kTimeout = "--timeout";
inline constexpr std::string_view kTimeoutLetter = "-t";
inline constexpr std::string_view kConnectTimeout = "--connect-timeout";
inline constexpr std::string_view kCommand = "--command";
inline constexpr std::string_view kField = "--field";
inline constexpr std::string_view kCommands = "--commands";

// What a single exchange prints.
inline constexpr std::string_view kDecode = "--decode";
inline constexpr std::string_view kVerbose = "--verbose";
inline constexpr std::string_view kQuiet = "--quiet";
inline constexpr std::string_view kVerboseLetter = "-v";
inline constexpr std::string_view kQuietLetter = "-q";

// Load mode: the two that choose it, then the rest of its own.
inline constexpr std::string_view kRepeat = "--repeat";
inline constexpr std::string_view kDuration = "--duration";
inline constexpr std::string_view kConcurrency = "--concurrency";
inline constexpr std::string_view kRate = "--rate";
inline constexpr std::string_view kPipeline = "--pipeline";
inline constexpr std::string_view kThreads = "--threads";
inline constexpr std::string_view kConnection = "--connection";
inline constexpr std::string_view kWarmup = "--warmup";
inline constexpr std::string_view kMinRateRatio = "--min-rate-ratio";
inline constexpr std::string_view kHistogram = "--histogram";
inline constexpr std::string_view kPlot = "--plot";
inline constexpr std::string_view kMaxUnexpected = "--max-unexpected";
inline constexpr std::string_view kThreshold = "--threshold";

// TLS.
inline constexpr std::string_view kTls = "--tls";
inline constexpr std::string_view kCaFile = "--ca-file";
inline constexpr std::string_view kCert = "--cert";
inline constexpr std::string_view kKey = "--key";
inline constexpr std::string_view kKeyPassFile = "--key-pass-file";
inline constexpr std::string_view kServerName = "--server-name";
inline constexpr std::string_view kTlsMin = "--tls-min";
inline constexpr std::string_view kInsecure = "--insecure";

// The name as CLI11 takes it, with its one-letter form when it has one:
// "-p,--port".
inline std::string Named(std::string_view flag, std::string_view letter = {})
{
    return letter.empty() ? std::string(flag) : std::string(letter) + "," + std::string(flag);
}

} // namespace vaultcheck::cli::flags

#endif
