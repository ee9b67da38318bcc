# Warning flags for the project's own targets only, so third-party headers
# pulled in as system headers do not trip -Werror. Results are built with
# designated initializers that name only what differs from the defaults,
# which GCC would otherwise report as missing initializers.
add_library(vaultcheck_warnings INTERFACE)
target_compile_options(vaultcheck_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wno-missing-field-initializers
    $<$<BOOL:${VAULTCHECK_WERROR}>:-Werror>)
