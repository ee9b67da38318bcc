#!/usr/bin/env bash
# Draws docs/load-run.svg, the README's picture of a load run: 2000 RACAL
# requests a second for 12 s to hsmsim on loopback, which is stopped
# (SIGSTOP) 5 s into the run for 1.5 s, with a reply limit of 1 s.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/wait-for-ports.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vaultcheck-cli hsmsim
work=$(mktemp -d)
sim=""
cleanup() {
  if [ -n "$sim" ]; then kill -CONT "$sim" 2>/dev/null || true; kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
build/default/hsmsim/hsmsim --trx48-port -1 --cpcc-port -1 --racal-port 0 --port-file "$work/ports" \
  >"$work/hsmsim.log" 2>&1 &
sim=$!
wait_for_ports "$work/ports" "$sim" "$work/hsmsim.log"
port=$(awk '$1 == "RACAL" { sub(/.*:/, "", $2); print $2 }' "$work/ports")
build/default/cli/vaultcheck-cli --type racal --port "$port" --rate 2000 --duration 12s --concurrency 8 \
  --connection keep --timeout 1 --plot docs/load-run.svg 127.0.0.1 NC &
cli=$!
sleep 5
kill -STOP "$sim"
sleep 1.5
kill -CONT "$sim"
# The stall makes requests fail: the run exits 4.
wait "$cli" || [ $? = 4 ]
echo "written: docs/load-run.svg"
