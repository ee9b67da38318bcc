// What the operator chose for TLS to the HSM. Plain data, so the dialog,
// the command line and the tests fill it without knowing the TLS library.
#ifndef VAULTCHECK_TLS_SETTINGS_H
#define VAULTCHECK_TLS_SETTINGS_H

#include <chrono>
#include <string>

#include "cryptolink.h"

namespace vaultcheck {

enum class TlsVersion { V1_2, V1_3 };

struct TlsSettings {
    // Empty: the system's trust store.
    std::string caFile;
    // A client certificate (with its chain) and its key, for HSMs that
    // require mutual TLS; both or neither.
    std::string certFile;
    std::string keyFile;
    // The name checked in the server's certificate and sent as SNI; empty:
    // the address, checked against the certificate's IP addresses.
    std::string serverName;
    TlsVersion minVersion = TlsVersion::V1_2;
    // Off only at the operator's explicit word: then anyone on the path can
    // read and change the traffic.
    bool verify = true;
};

} // namespace vaultcheck

#endif
