// Why a TLS connection to the HSM failed. Each is a connect failure; its
// cause is named in the words operators and their scripts look for, and
// the TLS library's own detail goes with it.
#ifndef VAULTCHECK_TLS_FAILURE_H
#define VAULTCHECK_TLS_FAILURE_H

#include <string>
#include <string_view>
#include <vector>

#include "language.h"

namespace vaultcheck {

// X(name, machine name, cause in English, cause in Chinese)
#define VAULTCHECK_TLS_FAILURES(X)                                                                                     \
    X(NotTrusted, "certificate_not_trusted", "certificate not trusted", "证书不受信任")                                \
    X(NameMismatch, "name_mismatch", "name mismatch", "名称不符")                                                      \
    X(Expired, "certificate_expired", "certificate expired", "证书已过期")                                             \
    X(NotYetValid, "certificate_not_yet_valid", "certificate not yet valid", "证书尚未生效")                           \
    X(NoClientCertificate, "no_client_certificate", "no client certificate", "没有客户端证书")                         \
    X(ClientCertificateRefused, "client_certificate_refused", "the HSM refused the client certificate",                \
      "加密机拒绝了客户端证书")                                                                                        \
    X(HandshakeRefused, "handshake_refused", "handshake refused", "握手被拒绝")                                        \
    X(NotBuilt, "tls_not_built", "TLS is not in this build", "这个版本不支持TLS")

enum class TlsFailure {
#define VAULTCHECK_TLS_FAILURE_ENUM(name, machine, en, zh) name,
    VAULTCHECK_TLS_FAILURES(VAULTCHECK_TLS_FAILURE_ENUM)
#undef VAULTCHECK_TLS_FAILURE_ENUM
};

// The cause in the operator's language, for messages.
std::string_view CauseOf(TlsFailure failure, Language language);
// The cause's stable name, for scripts: "certificate_not_trusted".
std::string_view MachineNameOf(TlsFailure failure);

// A certificate the HSM presented, as the trace and JSON show it.
struct PresentedCertificate {
    std::string subject; // RFC 2253
    std::string issuer;
    // Its subject alternative names: "DNS:hsm.test", "IP:127.0.0.1".
    std::vector<std::string> names;
    std::string notBefore; // UTC, "2027-12-16T00:00:00Z"
    std::string notAfter;
};

// A TLS refusal of a connection: its cause and the TLS library's detail
// (for a certificate that failed verification, the verify error).
struct TlsProblem {
    TlsFailure failure = TlsFailure::HandshakeRefused;
    std::string detail;
    // A failed verification: the chain the HSM presented, its own
    // certificate first, and the depth in it of the certificate the error
    // is about (0: the HSM's own); -1 for any other failure.
    std::vector<PresentedCertificate> chain;
    int verifyDepth = -1;
};

} // namespace vaultcheck

#endif
