#!/bin/sh
# A program loads OpenSSL only with a module (TLS, the calculators), the
# first time it is used: the program itself must not need libssl or libcrypto.
# needs_no_openssl.sh PROGRAM LIBRARY MODULE: LIBRARY is one the program
# does need, the sign that its list of needed libraries was read.
set -eu
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if ! printf '%s\n' "$needed" | grep -q "^$2"; then
    echo "no list of needed libraries read from $1 (it should name $2)" >&2
    exit 1
fi
if printf '%s\n' "$needed" | grep -E '^lib(ssl|crypto)\.'; then
    echo "$1 loads OpenSSL at start" >&2
    exit 1
fi
# The module does (libssl for TLS, libcrypto for the calculators), or what
# it brings would be gone.
module_needed=$(readelf -d "$3" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if ! printf '%s\n' "$module_needed" | grep -qE '^lib(ssl|crypto)\.'; then
    echo "$3 does not load OpenSSL" >&2
    exit 1
fi
