# The harness of the command line's end-to-end tests: starting hsmsim
# processes on free ports, and one check of vaultcheck-cli's status, output
# and error text. Sourced with $hsmsim and $cli set (programs, or wrappers
# that run them under Wine); $case_prefix, when set, starts every name.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/wait-for-ports.sh"
work=$(mktemp -d)
# The programs speak English unless a case asks for Chinese (LC_MESSAGES):
# the locale of whoever runs the tests is left out.
unset LC_ALL LC_MESSAGES LANG LANGUAGE
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
failures=0; passed=0
case_prefix="${case_prefix:-}"
# A host with IPv6 switched off has no ::1 to listen on or reach; the cases
# that need it say they were skipped rather than fail.
v6_loopback=
if [ -r /proc/net/if_inet6 ] && grep -q '^0\{31\}1 ' /proc/net/if_inet6; then v6_loopback=1; fi
# skip NAME WHY: a case this host cannot run, said as such.
skip() { echo "SKIP $case_prefix$1: $2"; }

# refused_port: sets REFUSED_PORT to a loopback port that refuses every
# connect until the run ends. A socket bound to it that never listens holds
# it, so no other test running beside this one can be given it meanwhile (a
# port merely freed can be, and is then answered).
refused_port() {
  [ -n "${REFUSED_PORT:-}" ] && return # held already, for the whole run
  coproc REFUSING { python3 -c 'import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
sys.stdin.read()'; }
  pids+=("$REFUSING_PID")
  read -r REFUSED_PORT <&"${REFUSING[0]}"
}

# start NAME ARGS...: starts an hsmsim on free ports; sets PORT_TRX48 etc.
# and LAST_PID. An hsmsim that does not come up ends the whole run, once,
# with what it printed: every case after it would only fail the same way.
start() {
  local name="$1"; shift
  rm -f "$work/$name.ports" # a name may be started again
  "$hsmsim" --trx48-port 0 --racal-port 0 --cpcc-port 0 --port-file "$work/$name.ports" "$@" > "$work/$name.log" 2>&1 &
  LAST_PID=$!
  pids+=("$LAST_PID")
  if ! wait_for_ports "$work/$name.ports" "$LAST_PID" "$work/$name.log"; then
    echo "FAIL ${case_prefix}start $name: hsmsim $* did not come up"
    exit 1
  fi
  PORT_TRX48=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/$name.ports")
  PORT_RACAL=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/$name.ports")
  PORT_CPCC=$(sed -n 's/^CPCC 127.0.0.1://p' "$work/$name.ports")
}

# expect NAME STATUS STDOUT [STDERR-SUBSTRING] -- CLI-ARGS...
expect() {
  local name="$case_prefix$1" status="$2" out="$3" err="$4"
  # Without the --, shift would leave the case's own words as the arguments.
  if [ "${5:-}" != "--" ]; then
    echo "FAIL $name: no -- before the program's arguments"; failures=$((failures + 1)); return
  fi
  shift 5
  local got_out got_err got_status
  got_out=$("$cli" "$@" 2>"$work/err" <"${STDIN_FILE:-/dev/null}"); got_status=$?
  got_err=$(cat "$work/err")
  if [ "$got_status" != "$status" ] || [ "$got_out" != "$out" ] || [[ "$got_err" != *"$err"* ]]; then
    echo "FAIL $name: status $got_status (want $status), out [$got_out] (want [$out]), err [$got_err] (want ~[$err])"
    failures=$((failures + 1))
  else
    echo "ok   $name"; passed=$((passed + 1))
  fi
}

# check NAME CONDITION-STATUS DETAIL: counts a check made by the caller.
check() {
  if [ "$2" = 0 ]; then echo "ok   $case_prefix$1"; passed=$((passed + 1));
  else echo "FAIL $case_prefix$1: $3"; failures=$((failures + 1)); fi
}

finish() {
  echo "$passed passed, $failures failed"
  [ "$failures" = 0 ]
}
