// TLS to the HSM: a client context made once from the operator's settings
// (trust, client certificate, minimum version, the name to check), which
// each TLS transport (transport.h) builds its connection's session from.
#ifndef VAULTCHECK_TLS_CLIENT_H
#define VAULTCHECK_TLS_CLIENT_H

#include <memory>
#include <variant>

#include "field_rules.h"
#include "tls_settings.h"

namespace vaultcheck {

class TlsClient {
public:
    // Refused when a file cannot be used, or a certificate comes without
    // its key; the message names the file and why.
    static std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> Create(const TlsSettings& settings);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    const TlsSettings& settings() const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    explicit TlsClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vaultcheck

#endif
