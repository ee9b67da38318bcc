#!/bin/sh
# Programs that link cryptolink's functions in start without a search: the
# loader finds each library they need at the first file it tries (a search
# path of our own would have it try the folders of that path first, and
# for every library, not only ours). Programs that use the shared library
# still name it among the libraries they need.
# found_first_try.sh LINKED_IN... -- SHARED...
set -eu
failed=0
shared=0
for program in "$@"; do
    if [ "$program" = "--" ]; then
        shared=1
        continue
    fi
    if [ "$shared" = 1 ]; then
        if ! readelf -d "$program" | grep -F '(NEEDED)' | grep -F '[libcryptolink.so.1]' >/dev/null; then
            echo "$program: does not use the shared libcryptolink.so.1" >&2
            failed=1
        fi
        continue
    fi
    # The loader's own account of each search; a search path from the
    # caller's environment is no part of the program's.
    if ! trace=$(env -u LD_LIBRARY_PATH LD_DEBUG=libs "$program" --version 2>&1 >/dev/null); then
        echo "$program --version failed: $trace" >&2
        failed=1
        continue
    fi
    searched=$(printf '%s\n' "$trace" | grep -c 'find library=' || true)
    tried=$(printf '%s\n' "$trace" | grep -c 'trying file=' || true)
    if [ "$searched" = 0 ]; then
        echo "$program: no account of the loader's search read (LD_DEBUG)" >&2
        failed=1
    elif [ "$tried" != "$searched" ]; then
        echo "$program: $tried files tried for $searched libraries:" >&2
        printf '%s\n' "$trace" | grep 'trying file=' >&2
        failed=1
    fi
done
exit "$failed"
