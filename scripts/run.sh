#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in HSM on loopback and
# opens the dialog. Without a display it shows one exchange of each command
# type with vaultcheck-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target hsmsim vaultcheck-cli vaultcheck manual_pages

bin=build/default
where() {
  echo
  echo "The programs are in $PWD/$bin: cli/vaultcheck-cli, hsmsim/hsmsim, gui/vaultcheck;"
  echo "their manual pages in $PWD/$bin/docs/man (man -l $bin/docs/man/vaultcheck-cli.1.gz)."
}
log=$(mktemp)
ports=$(mktemp -u)
"$bin/hsmsim/hsmsim" --bind 127.0.0.1 --trx48-port 6666 --racal-port 6667 --cpcc-port 6668 \
  --header 8 --trailer 0 --port-file "$ports" >"$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -f "$log" "$ports"' EXIT
source scripts/lib/wait-for-ports.sh
wait_for_ports "$ports" "$sim" "$log" || { echo "hsmsim did not start (ports 6666-6668 in use?)"; exit 1; }
echo "The stand-in HSM listens on loopback only:"
sed 's/^/  /' "$ports"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "In the dialog, set the address to 127.0.0.1 (its default, 192.168.6.200, is a real HSM's place),"
  echo "then port 6666 for TRX48 (request e.g. 0102), 6667 for RACAL (header 8, request e.g. NC),"
  echo "or 6668 for CPCC (request e.g. 0A0B0C), and press 测试. Close the dialog to stop."
  "$bin/gui/vaultcheck"
  where
  exit 0
fi

echo
echo "No display: one exchange of each command type with vaultcheck-cli."
demo() {
  echo
  printf '$ vaultcheck-cli'; printf ' %q' "$@"; echo
  "$bin/cli/vaultcheck-cli" "$@"
}
demo --type trx48 --port 6666 127.0.0.1 "01 02 0A"
demo --type racal --port 6667 --header 8 127.0.0.1 NC
demo --type cpcc --port 6668 127.0.0.1 0A0B0C
sleep 0.1
echo
echo "What the stand-in HSM saw (hex):"
grep -v '^hsmsim: ' "$log" | sed 's/^/  /'
where
