// Why a TLS connection to the HSM failed, as the operator reads it. Each is
// a connect failure (texts::kConnectFailed, "连接加密机失败！"), followed by
// its cause in the words operators and their scripts look for, then the TLS
// library's own detail.
#ifndef VAULTCHECK_TLS_FAILURE_H
#define VAULTCHECK_TLS_FAILURE_H

#include <string>
#include <string_view>

namespace vaultcheck {

// X(name, cause)
#define VAULTCHECK_TLS_FAILURES(X)                                                                                     \
    X(NotTrusted, "certificate not trusted")                                                                           \
    X(NameMismatch, "name mismatch")                                                                                   \
    X(Expired, "certificate expired")                                                                                  \
    X(NotYetValid, "certificate not yet valid")                                                                        \
    X(NoClientCertificate, "no client certificate")                                                                    \
    X(HandshakeRefused, "handshake refused")

enum class TlsFailure {
#define VAULTCHECK_TLS_FAILURE_ENUM(name, cause) name,
    VAULTCHECK_TLS_FAILURES(VAULTCHECK_TLS_FAILURE_ENUM)
#undef VAULTCHECK_TLS_FAILURE_ENUM
};

std::string_view CauseOf(TlsFailure failure);

// "连接加密机失败！（TLS: <cause>: <detail>）"
std::string TlsFailureMessage(TlsFailure failure, std::string_view detail);

} // namespace vaultcheck

#endif
