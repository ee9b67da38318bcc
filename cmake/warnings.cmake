# Warning flags for the project's own targets only, so third-party headers
# pulled in as system headers do not trip -Werror.
add_library(vaultcheck_warnings INTERFACE)
target_compile_options(vaultcheck_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    $<$<BOOL:${VAULTCHECK_WERROR}>:-Werror>)
