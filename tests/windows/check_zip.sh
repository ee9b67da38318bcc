#!/usr/bin/env bash
# The Windows zip holds what it should, and its programs run unpacked
# somewhere else under Wine with nothing but what the zip brings: the DLL
# exports its six functions, and the command line answers an hsmsim.exe
# from the same zip.
set -euo pipefail
zip="$1"; wine_run="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/lib/wait-for-ports.sh"
name=$(basename "$zip" .zip)
scratch=$(mktemp -d)
trap 'kill "${sim:-}" 2>/dev/null; "$wine_run" --stop; rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$zip")
root="$scratch/$name"
for f in README.txt bin/cryptolink.dll bin/vaultcheck-cli.exe bin/hsmsim.exe lib/libcryptolink.dll.a \
         include/cryptolink.h include/cryptolink_export.h include/cryptolink_version.h share/vaultcheck/commands.json share/vaultcheck/test-lmk.txt; do
  [ -s "$root/$f" ] || { echo "missing from the zip: $f"; exit 1; }
done
"$here/check_dll_exports.sh" x86_64-w64-mingw32-objdump "$root/bin/cryptolink.dll"
for program in "$root/bin/vaultcheck-cli.exe" "$root/bin/hsmsim.exe" "$root/bin/cryptolink.dll"; do
  other=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name/ {print $3}' |
    grep -viE '^(kernel32|msvcrt|ws2_32|mswsock|cryptolink)\.dll$' || true)
  [ -z "$other" ] || { echo "$(basename "$program") needs DLLs the zip does not bring: $other"; exit 1; }
done
"$wine_run" "$root/bin/hsmsim.exe" --trx48-port -1 --racal-port 0 --cpcc-port -1 --port-file "$scratch/ports" --quiet \
  >"$scratch/hsmsim.log" 2>&1 &
sim=$!
wait_for_ports "$scratch/ports" "$sim" "$scratch/hsmsim.log"
port=$(sed -n 's/^RACAL 127.0.0.1://p' "$scratch/ports")
out=$("$wine_run" "$root/bin/vaultcheck-cli.exe" --type racal --port "$port" --decode --format json 127.0.0.1 NC)
[[ "$out" == *'"response_code":"ND"'* && "$out" == *'"answers_command":true'* ]] ||
  { echo "unpacked vaultcheck-cli.exe: $out"; exit 1; }
echo "zip contents, exports, imports and an unpacked exchange as expected"
