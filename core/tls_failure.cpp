/*
 * Turns a failure into words by expanding the header's one list into switch cases, so a row added
 * there gains its enum value, its cause and its machine name together.
 */
#include "tls_failure.h"

namespace vaultcheck {

std::string_view CauseOf(TlsFailure failure, Language language)
{
    switch (failure) {
// The list gives English before Chinese, but Bilingual takes Chinese first, hence the swapped
// order.
#define VAULTCHECK_TLS_FAILURE_CASE(name, machine, en, zh)                                                             \
    case TlsFailure::name:                                                                                             \
        return In(language, Bilingual{zh, en});
        VAULTCHECK_TLS_FAILURES(VAULTCHECK_TLS_FAILURE_CASE)
#undef VAULTCHECK_TLS_FAILURE_CASE
    }
    // Reached only by a value outside the list.
    return {};
}

std::string_view MachineNameOf(TlsFailure failure)
{
    switch (failure) {
#define VAULTCHECK_TLS_FAILURE_CASE(name, machine, en, zh)                                                             \
    case TlsFailure::name:                                                                                             \
        return machine;
        VAULTCHECK_TLS_FAILURES(VAULTCHECK_TLS_FAILURE_CASE)
#undef VAULTCHECK_TLS_FAILURE_CASE
    }
    return {};
}

} // namespace vaultcheck
