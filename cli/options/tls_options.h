// The TLS options of a single exchange and a load run: --tls, and the
// files, server name, lowest version and --insecure, each needing it.
#ifndef VAULTCHECK_CLI_TLS_OPTIONS_H
#define VAULTCHECK_CLI_TLS_OPTIONS_H

#include <string_view>

#include "named_option.h"
#include "options/exchange_flags.h"
#include "options/option_words.h"
#include "tls_settings.h"

namespace CLI {
class App;
} // namespace CLI

namespace vaultcheck::cli {

struct Options;

inline constexpr std::string_view kTlsFlags[] = {flags::kTls,    flags::kCaFile,      flags::kCert,
                                                 flags::kKey,    flags::kKeyPassFile, flags::kServerName,
                                                 flags::kTlsMin, flags::kInsecure};

void AddTlsOptions(CLI::App& app, Options& options, bool& insecure, const OptionWords& say);

} // namespace vaultcheck::cli

#endif
