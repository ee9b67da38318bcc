#!/usr/bin/env bash
# The shared library exports exactly its six functions and carries SONAME
# libcryptolink.so.1.
set -euo pipefail
lib="$1"
expected=$(sort "$(dirname "$0")/exports.txt" | tr '\n' ' ' | sed 's/ $//')
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbVvuiR]$/ {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exported: [$actual]"; echo "expected: [$expected]"; exit 1
fi
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [ "$soname" != "libcryptolink.so.1" ]; then
  echo "SONAME: [$soname]"; exit 1
fi
echo "exports and SONAME as expected"
