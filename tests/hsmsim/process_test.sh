#!/usr/bin/env bash
# hsmsim as operators and scripts run it: exit statuses of bad arguments,
# the port file, a standard output that stalls or goes away, how fast the
# stop signals end it whatever its output does, the error codes it takes,
# and TLS keys under a passphrase.
set -uo pipefail
hsmsim="$1"; cli="$2"
# The notices checked below are the English ones: the runner's locale is left out.
unset LC_ALL LC_MESSAGES LANG LANGUAGE
make_pki="${3:-}" # given when the build has TLS
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  exec 3<&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0; passed=0
ok() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
check() { if eval "$2"; then ok "$1"; else fail "$1"; fi; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

source "$(dirname "$0")/../../scripts/lib/wait-for-ports.sh"
# ended PID MS: true once PID has ended within MS milliseconds.
ended() { local until=$(( $(now_ms) + $2 )); while [ "$(now_ms)" -lt "$until" ]; do kill -0 "$1" 2>/dev/null || return 0; sleep 0.01; done; return 1; }

# Every parse error is status 1 with the parser's message; help is 0.
for args in "--bogus" "--threads x" "--fault nonsense" "--racal-port 70000"; do
  # shellcheck disable=SC2086
  "$hsmsim" $args >"$work/out" 2>&1; status=$?
  check "parse error '$args' exits 1" '[ "$status" = 1 ] && [ -s "$work/out" ]'
done
"$hsmsim" --help >"$work/help" 2>&1; check "help exits 0" '[ $? = 0 ]'
# Named values by their names, never the enum's numbers, and a refusal in those names.
check "help names the faults, no numbers" 'grep -qF -- "--fault TEXT:{none,silent,close,reset,split,short,long,delay,wrong-header}=none" "$work/help" && ! grep -qE -- "->[0-9]" "$work/help"'
"$hsmsim" --fault slow >"$work/out" 2>&1
check "an unknown fault is refused in the faults' names" 'grep -qxF -- "hsmsim: --fault: slow not in {none,silent,close,reset,split,short,long,delay,wrong-header}" "$work/out"'
"$hsmsim" --version >"$work/out" 2>&1; status=$?
check "version exits 0 with the one version, then the build" '[ "$status" = 0 ] && [ "$(head -n 1 "$work/out")" = "hsmsim $(cat "$(dirname "$0")/../../VERSION")" ] && grep -q "^TLS: " "$work/out"'

# The port file: one line a listener once all are up.
"$hsmsim" --quiet --trx48-port 0 --racal-port 0 --cpcc-port 0 --port-file "$work/ports" >/dev/null 2>&1 &
pids+=($!)
wait_for_ports "$work/ports" "${pids[-1]}" /dev/null
check "port file has three listeners" \
  '[ "$(grep -cE "^(TRX48|RACAL|CPCC) 127\.0\.0\.1:[0-9]+$" "$work/ports")" = 3 ]'
racal=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/ports")
check "port file ports serve" '[ "$("$cli" --type racal --port "$racal" 127.0.0.1 NC)" = "ND007D22274C5745C5A10007-0001" ]'
kill -TERM "${pids[-1]}"; check "SIGTERM ends it at once" 'ended "${pids[-1]}" 1000'

# The LMK: the test LMK by default, said at start by its check value and
# never by its keys; --lmk another set, whose check value NC reports; a
# malformed set refused before a port is taken; --echo the fixed answer.
lmk_data="$(dirname "$0")/../../data/test-lmk.txt"
sed 's/^00-01 .*/00-01 0123456789ABCDEF FEDCBA9876543210/' "$lmk_data" > "$work/other-lmk"
for setup in "default||ND007D22274C5745C5A10007-0001|check value 7D22274C5745C5A1" \
             "other|--lmk $work/other-lmk|ND0008D7B4FB629D08850007-0001|check value 08D7B4FB629D0885 (from $work/other-lmk)" \
             "echo|--echo|ND007B4D1C9E2F6A80350007-0001|computes nothing (--echo)"; do
  IFS='|' read -r name args nc notice <<<"$setup"
  # shellcheck disable=SC2086
  "$hsmsim" --trx48-port -1 --racal-port 0 --cpcc-port -1 --port-file "$work/lmk-$name.ports" $args >"$work/lmk-$name.log" 2>&1 &
  pids+=($!)
  wait_for_ports "$work/lmk-$name.ports" "${pids[-1]}" "$work/lmk-$name.log"
  port=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/lmk-$name.ports")
  check "LMK $name: NC answers its check value" '[ "$("$cli" --type racal --port "$port" 127.0.0.1 NC)" = "$nc" ]'
  check "LMK $name: said at start" 'grep -qF -- "$notice" "$work/lmk-$name.log"'
  check "LMK $name: no key of the set in the log" '! grep -qiE "0101010101010101|7902CD1FD36EF8BA|0123456789ABCDEF|FEDCBA9876543210" "$work/lmk-$name.log"'
  kill -TERM "${pids[-1]}"
done
for broken in "pair-missing|/^38-39/d" "not-hex|s/^02-03 2020202020202020/02-03 20202020202020ZZ/" "twice|s/^04-05/02-03/"; do
  IFS='|' read -r name script <<<"$broken"
  sed "$script" "$lmk_data" > "$work/lmk-$name"
  "$hsmsim" --trx48-port -1 --racal-port 0 --cpcc-port -1 --lmk "$work/lmk-$name" --port-file "$work/never" >"$work/out" 2>"$work/err"; status=$?
  check "a malformed LMK ($name) is refused, nothing listened on" '[ "$status" = 1 ] && [ ! -e "$work/never" ] && grep -q "^hsmsim: cannot use the LMK file: " "$work/err"'
done
"$hsmsim" --lmk "$work/other-lmk" --echo >"$work/out" 2>&1
check "--echo and --lmk exclude each other" '[ $? = 1 ] && grep -q -- "--lmk cannot go with --echo" "$work/out"'

# A standard output that nobody reads: a FIFO held open, never drained.
mkfifo "$work/stalled"
exec 3<>"$work/stalled"
"$hsmsim" --trx48-port 0 --racal-port -1 --cpcc-port -1 --port-file "$work/ports2" >"$work/stalled" 2>/dev/null &
stalled=$!; pids+=($stalled)
wait_for_ports "$work/ports2" "$stalled" /dev/null
trx48=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/ports2")
# Thousands of log lines, far more than the pipe holds, must not stop it.
"$cli" --timeout 2 --repeat 3000 --concurrency 4 --port "$trx48" 127.0.0.1 0102030405060708 >"$work/load" 2>&1
check "serves on while its output is stalled" '[ $? = 0 ]'
start=$(now_ms)
kill -TERM "$stalled"
if ended "$stalled" 1000; then
  ok "SIGTERM with a stalled output ends it within 1 s ($(( $(now_ms) - start )) ms)"
else
  fail "SIGTERM with a stalled output: still running after 1 s"
fi
exec 3<&-

# A reader that goes away: no SIGPIPE death, serving goes on.
mkfifo "$work/gone"
"$hsmsim" --trx48-port 0 --racal-port -1 --cpcc-port -1 --port-file "$work/ports3" >"$work/gone" 2>/dev/null &
gone=$!; pids+=($gone)
head -n 1 "$work/gone" >/dev/null
wait_for_ports "$work/ports3" "$gone" /dev/null
trx48=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/ports3")
for _ in 1 2 3; do "$cli" --port "$trx48" 127.0.0.1 01 >/dev/null 2>&1; done
check "a reader that left does not kill it" 'kill -0 "$gone" 2>/dev/null && [ "$("$cli" --port "$trx48" 127.0.0.1 01)" = "41303001" ]'
kill -INT "$gone"; check "SIGINT ends it" 'ended "$gone" 1000'

# An error code is two printable ASCII characters, counted as characters,
# not bytes; a refused one ends the start at once (timeout ends one that runs).
for code in 'é' '中' $'\e'c $'1\n' '1 ' '1' '123'; do
  timeout 10 "$hsmsim" --trx48-port 0 --racal-port 0 --cpcc-port 0 --error "$code" >"$work/out" 2>&1; status=$?
  check "--error $(printf %q "$code") refused" '[ "$status" = 1 ] && grep -q "two printable ASCII characters" "$work/out"'
done
# An empty file name is refused rather than taken as none given.
for option in --port-file --replay; do
  if [ "$option" = --replay ] && ! grep -q -- "--replay " "$work/help"; then continue; fi
  timeout 10 "$hsmsim" --trx48-port 0 --racal-port 0 --cpcc-port 0 "$option" '' >"$work/out" 2>&1; status=$?
  check "an empty $option refused" '[ "$status" = 1 ] && grep -qF -- "$option: an empty file name" "$work/out"'
done
"$hsmsim" --quiet --trx48-port -1 --racal-port 0 --cpcc-port -1 --error '+!' --port-file "$work/ports4" >/dev/null 2>&1 &
pids+=($!)
wait_for_ports "$work/ports4" "${pids[-1]}" /dev/null
racal=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/ports4")
check "--error of punctuation is served" '[ "$("$cli" --type racal --port "$racal" 127.0.0.1 NC)" = "ND+!" ]'
kill -TERM "${pids[-1]}"

# A TLS key under a passphrase: read with the first line of
# --tls-key-pass-file; without it, or with another, hsmsim does not start,
# and never asks at the terminal that script gives it.
if [ -n "$make_pki" ]; then
  "$make_pki" "$work/pki"; pki="$work/pki"
  locked=(--trx48-port 0 --racal-port -1 --cpcc-port -1 --tls-cert "$pki/server.pem" --tls-key "$pki/server-locked.key")
  SHELL="$BASH" timeout 20 script -qec "$(printf '%q ' "$hsmsim" "${locked[@]}")" /dev/null >"$work/locked" 2>&1 </dev/null
  status=$?
  check "a locked key without its passphrase file stops the start, never asking" \
    '[ "$status" = 1 ] && grep -q "protected by a passphrase" "$work/locked" && ! grep -qi "pass phrase" "$work/locked"'
  timeout 10 "$hsmsim" "${locked[@]}" --tls-key-pass-file "$pki/wrong.pass" >"$work/locked" 2>&1; status=$?
  check "a locked key with another passphrase stops the start" '[ "$status" = 1 ] && grep -q "^hsmsim: " "$work/locked"'
  "$hsmsim" --quiet "${locked[@]}" --tls-key-pass-file "$pki/locked.pass" --port-file "$work/ports5" >/dev/null 2>&1 &
  pids+=($!)
  wait_for_ports "$work/ports5" "${pids[-1]}" /dev/null
  trx48=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/ports5")
  check "a locked key with its passphrase serves" \
    '[ "$("$cli" --tls --ca-file "$pki/ca.pem" --port "$trx48" 127.0.0.1 01)" = "41303001" ]'
  kill -TERM "${pids[-1]}"
fi

# A recorded suite played back (where hsmsim was built with yaml-cpp): the
# recorded reply with the request's own header, a request without a
# recording answered with --replay-miss, logged and counted at the end; a
# broken file, one with nothing recorded and one whose aliases reach past
# the book's bound refused with their line and column before anything
# listens.
if grep -q -- "--replay " "$work/help"; then
  suite="$(dirname "$0")/data/recorded_suite.yaml"
  "$hsmsim" --trx48-port -1 --cpcc-port -1 --racal-port 0 --port-file "$work/replay.ports" \
    --replay "$suite" --replay-miss 41 >"$work/replay.log" 2>&1 &
  pids+=($!)
  wait_for_ports "$work/replay.ports" "${pids[-1]}" "$work/replay.log"
  racal=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/replay.ports")
  check "replay takes the suite's header length" 'grep -qF "RACAL on 127.0.0.1:$racal (header 4, trailer 0)" "$work/replay.log"'
  out=$("$cli" --type racal --port "$racal" --header 4 --header-seq --format json 127.0.0.1 NC)
  check "replay answers the recorded reply with the request's header" \
    '[[ "$out" == *"\"outcome\":\"reply\""* && "$out" == *"\"header_hex\":\"30303031\""* && "$out" == *"\"reply\":\"ND00123456789ABCDEF0007-0002\""* ]]'
  out=$("$cli" --type racal --port "$racal" --header 4 127.0.0.1 A0)
  check "replay answers a request not recorded with the miss code" '[ "$out" = "A141" ]'
  check "replay logs the miss, numbered, with the request" 'grep -qE "^RACAL 127\.0\.0\.1:[0-9]+ no recording for this request \(miss 1\), answered with error 41: 0006[0-9A-F]{8}4130$" "$work/replay.log"'
  "$cli" --type racal --port "$racal" --header 4 127.0.0.1 B4 >/dev/null
  kill -TERM "${pids[-1]}"; wait "${pids[-1]}"
  check "the misses are counted at the end" 'grep -qxF "hsmsim: replay ended; requests with no recording: 2" "$work/replay.log"'
  # A file with nothing to replay is refused, not served as a string of misses.
  printf 'target: {type: racal, header: 4}\nsteps:\n  - {name: never sent, request: NC}\n' >"$work/unrecorded.yaml"
  timeout 10 "$hsmsim" --racal-port 0 --replay "$work/unrecorded.yaml" >"$work/out" 2>&1; status=$?
  check "a recording with no recorded step is refused" \
    '[ "$status" = 1 ] && grep -qxF "hsmsim: cannot replay: $work/unrecorded.yaml:3:3: no step holds a recording: nothing to replay" "$work/out"'
  # One reply anchored once and aliased by many steps, each of its own request.
  {
    printf 'target: {type: trx48}\nsteps:\n  - recorded: {request_hex: FFFF, reply_hex: &r %s}\n' "$(head -c 8000 /dev/zero | tr '\0' 5)"
    for i in $(seq 1000 1400); do printf '  - recorded: {request_hex: "%04d", reply_hex: *r}\n' "$i"; done
  } >"$work/aliases.yaml"
  timeout 10 "$hsmsim" --trx48-port 0 --replay "$work/aliases.yaml" >"$work/out" 2>&1; status=$?
  check "aliases past the book's bound are refused at their step" \
    '[ "$status" = 1 ] && grep -qE "^hsmsim: cannot replay: .*aliases.yaml:[0-9]+:5: the recorded requests and replies reach past 1 MiB" "$work/out"'
  printf 'target: {type: racal\nsteps: []\n' >"$work/broken.yaml"
  "$hsmsim" --racal-port 0 --replay "$work/broken.yaml" >"$work/out" 2>&1; status=$?
  check "a broken suite is refused with its line and column" \
    '[ "$status" = 1 ] && grep -qxF "hsmsim: cannot replay: $work/broken.yaml:2:6: end of map flow not found" "$work/out"'
  "$hsmsim" --racal-port 0 --replay-miss 41 >"$work/out" 2>&1; status=$?
  check "--replay-miss needs --replay" '[ "$status" = 1 ] && grep -qF -- "--replay-miss needs --replay as well" "$work/out"'
  # The port file never replaces what hsmsim reads: named again, or through
  # a link that leads to it.
  cp "$suite" "$work/kept.yaml"
  ln -s kept.yaml "$work/kept-link.yaml"
  for given in kept.yaml kept-link.yaml; do
    "$hsmsim" --racal-port 0 --replay "$work/kept.yaml" --port-file "$work/$given" >"$work/out" 2>&1; status=$?
    check "a port file that is the replay file ($given) is refused and the file kept" \
      '[ "$status" = 1 ] && grep -qF -- "--port-file: is the file --replay reads" "$work/out" && cmp -s "$suite" "$work/kept.yaml"'
  done
fi

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
