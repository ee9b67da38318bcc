/*
 * Registers the TLS options, bound by reference to options and insecure, so both must outlive the
 * parse that fills them. The pointers returned for --tls and --key are kept only to state, through
 * needs(), which option another one depends on; CLI11 refuses the command line when that one is
 * absent.
 */
#include "options/tls_options.h"

#include <CLI/CLI.hpp>

#include "command_line_words.h"
#include "options/cli_help_texts.h"
#include "options/cli_options.h"
#include "tls_version.h"

namespace vaultcheck::cli {

void AddTlsOptions(CLI::App& app, Options& options, bool& insecure, const OptionWords& say)
{
    using namespace flags;
    TlsSettings& tls = options.tlsSettings;
    auto* tlsFlag = app.add_flag(Named(kTls), options.tls, say(help::kTls));
    app.add_option(Named(kCaFile), tls.caFile, say(help::kCaFile))->check(FileName())->needs(tlsFlag);
    app.add_option(Named(kCert), tls.certFile, say(help::kCert))->check(FileName())->needs(tlsFlag);
    auto* keyOption = app.add_option(Named(kKey), tls.keyFile, say(help::kKey))->check(FileName())->needs(tlsFlag);
    // Needs --key, not --tls directly; --key needs --tls in turn, so both are required.
    app.add_option(Named(kKeyPassFile), tls.keyPassFile, say(help::kKeyPassFile))->check(FileName())->needs(keyOption);
    app.add_option(Named(kServerName), tls.serverName, say(help::kServerName))->needs(tlsFlag);
    const OptionNames<TlsVersion> versions = TlsVersionNames();
    AddNamedOption(app, Named(kTlsMin), tls.minVersion, versions, OneOfNames(versions), say(help::kTlsMin))
        ->needs(tlsFlag);
    app.add_flag(Named(kInsecure), insecure, say(help::kInsecure))->needs(tlsFlag);
}

} // namespace vaultcheck::cli
