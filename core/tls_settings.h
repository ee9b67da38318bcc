// What the operator chose for TLS to the HSM. Plain data, so the dialog,
// the command line and the tests fill it without knowing the TLS library.
#ifndef VAULTCHECK_TLS_SETTINGS_H
#define VAULTCHECK_TLS_SETTINGS_H

#include <chrono>
#include <string>
#include <string_view>

#include "cryptolink.h"
#include "tls_version.h"

namespace vaultcheck {

struct TlsSettings {
    // Empty: the system's trust store.
    std::string caFile;
    // A client certificate (with its chain) and its key, for HSMs that
    // require mutual TLS; both or neither.
    std::string certFile;
    std::string keyFile;
    // The first line of this file is the key's passphrase; empty: a key
    // that needs one is refused, never asked for at a terminal.
    std::string keyPassFile;
    // The name checked in the server's certificate and sent as SNI; empty:
    // the address, checked against the certificate's IP addresses.
    std::string serverName;
    TlsVersion minVersion = TlsVersion::V1_2;
    // Off only at the operator's explicit word: then anyone on the path can
    // read and change the traffic.
    bool verify = true;
};

// Whether name can be checked in a certificate and sent as SNI: letters,
// digits, hyphens and dots, labels of 1 to 63 characters that neither start
// nor end with a hyphen, 253 characters at most. A wildcard is a pattern for
// certificates to carry, never a name to ask for: OpenSSL would match it
// against a wildcard certificate letter for letter.
bool IsHostName(std::string_view name);

} // namespace vaultcheck

#endif
