#include "tls_failure.h"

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

} // namespace vaultcheck
