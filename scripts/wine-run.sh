#!/usr/bin/env bash
# Runs a Windows program under Wine with a throwaway prefix of the build's
# own (WINEPREFIX, default build/windows/wineprefix) and no debug chatter.
#
#   wine-run.sh PROGRAM [ARGS...]   run it
#   wine-run.sh --prepare           set the prefix up and start its server
#   wine-run.sh --stop              end the prefix's server
#
# The prefix's first-run set-up is done once, behind a lock, rather than by
# every program. Its server is started persistent: a server that exits when
# its last client has gone resets a client that connects in that moment,
# and test programs come and go all the time. --stop ends it; left alone it
# ends itself two minutes after its last client.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/build/windows/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
ready="$WINEPREFIX/.vaultcheck-ready"

if [ "${1:-}" = "--stop" ]; then
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  exit 0
fi

mkdir -p "$WINEPREFIX"
# One at a time: two first runs would both set the prefix up, and a program
# must not start before the server and its system processes are there.
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$ready" ]; then
  wineboot --init >/dev/null 2>&1 || true
  # The set-up's own server must be gone before the persistent one starts.
  wineserver -w || true
  touch "$ready"
fi
# Exits 2, leaving it be, when the prefix's server runs already.
if wineserver -p120 </dev/null >/dev/null 2>&1; then
  # A new server: its system processes (services, devices) start with the
  # first program and live as long as the server. Started here, they hold
  # no test's output pipe open behind them.
  wine wineboot.exe </dev/null >/dev/null 2>&1 || true
fi
flock -u 9
exec 9>&-

if [ "${1:-}" = "--prepare" ]; then
  exit 0
fi
exec wine "$@"
