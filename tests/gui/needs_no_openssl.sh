#!/bin/sh
# The dialog program loads OpenSSL only with its TLS module, the first time
# TLS is used: the program itself must not need libssl or libcrypto.
set -eu
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if ! printf '%s\n' "$needed" | grep -q '^libQt6Widgets'; then
    echo "no list of needed libraries read from $1" >&2
    exit 1
fi
if printf '%s\n' "$needed" | grep -E '^lib(ssl|crypto)\.'; then
    echo "$1 loads OpenSSL at start" >&2
    exit 1
fi
# The module does, or TLS would be gone.
module_needed=$(readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if ! printf '%s\n' "$module_needed" | grep -q '^libssl\.'; then
    echo "$2 does not load OpenSSL" >&2
    exit 1
fi
