#!/usr/bin/env bash
# cryptolink.dll exports exactly its six functions by their plain names: no
# stdcall decoration, no C++ mangling, nothing else (DllMain included).
set -euo pipefail
objdump="$1"; dll="$2"
expected=$(sort "$(dirname "$0")/../hsmlink/exports.txt" | tr '\n' ' ' | sed 's/ $//')
actual=$("$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^\t\[/ {print $NF; next} on {on = 0}' |
  sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exported: [$actual]"; echo "expected: [$expected]"; exit 1
fi
echo "exports as expected: $actual"
