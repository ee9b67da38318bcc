// Why a TLS connection to the HSM failed. Each is a connect failure; its
// cause is named in the words operators and their scripts look for, and
// the TLS library's own detail goes with it.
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
    X(HandshakeRefused, "handshake refused")                                                                           \
    X(NotBuilt, "TLS is not in this build")

enum class TlsFailure {
#define VAULTCHECK_TLS_FAILURE_ENUM(name, cause) name,
    VAULTCHECK_TLS_FAILURES(VAULTCHECK_TLS_FAILURE_ENUM)
#undef VAULTCHECK_TLS_FAILURE_ENUM
};

std::string_view CauseOf(TlsFailure failure);

// A TLS refusal of a connection: its cause and the TLS library's detail.
struct TlsProblem {
    TlsFailure failure = TlsFailure::HandshakeRefused;
    std::string detail;
};

} // namespace vaultcheck

#endif
