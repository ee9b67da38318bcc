// What a TLS client holds, for the TLS transport that makes sessions of
// it: the OpenSSL context and the facts the failure causes need.
#ifndef VAULTCHECK_TLS_CLIENT_IMPL_H
#define VAULTCHECK_TLS_CLIENT_IMPL_H

#include <memory>
#include <openssl/ssl.h>
#include <string>

#include "tls_client.h"

namespace vaultcheck {

struct TlsClient::Impl {
    explicit Impl(const TlsSettings& s) : settings(s) { }
    TlsSettings settings;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{SSL_CTX_new(TLS_client_method()), &SSL_CTX_free};
    bool hasCertificate = false;
};

// Where a session keeps a pointer to its flag (a bool) that says the
// server asked for a client certificate the settings do not have.
int CertificateAskedIndex();

// Where a session keeps a pointer to the depth (an int, -1 until then) of
// the first certificate of the peer's chain that failed verification.
int VerifyDepthIndex();

// An OpenSSL error as words: its reason and library, or for an error of
// the system, the system's own words.
std::string TlsErrorText(unsigned long error);

} // namespace vaultcheck

#endif
