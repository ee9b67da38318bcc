/*
 * Builds the operator's line for a failed TLS connection. The cause texts expand from the macro
 * list that also declares the enum, so a new failure gets its text in one place.
 */
#include "tls_failure.h"

#include "texts.h"

namespace vaultcheck {

std::string_view CauseOf(TlsFailure failure)
{
    switch (failure) {
#define VAULTCHECK_TLS_FAILURE_CASE(name, cause)                                                                       \
    case TlsFailure::name:                                                                                             \
        return cause;
        VAULTCHECK_TLS_FAILURES(VAULTCHECK_TLS_FAILURE_CASE)
#undef VAULTCHECK_TLS_FAILURE_CASE
    }
    return {};
}

std::string TlsFailureMessage(TlsFailure failure, std::string_view detail)
{
    std::string cause(CauseOf(failure));
    // Without a detail the colon is dropped too, and the message ends at the cause.
    if (!detail.empty()) {
        cause += ": ";
        cause += detail;
    }
    return texts::format(texts::kTlsConnectFailed, {texts::kConnectFailed, cause});
}

} // namespace vaultcheck
