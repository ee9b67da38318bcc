#!/usr/bin/env bash
# vaultcheck-cli against a real hsmsim process on loopback: each command
# type, the reply on standard output, and the exit status of each outcome;
# then what only POSIX systems show (terminals, signals, closed outputs),
# and TLS.
set -uo pipefail
hsmsim="$1"; cli="$2"
make_pki="${3:-}" # given when the build has TLS
here="$(dirname "$0")"
source "$here/harness.sh"
source "$here/common_cases.sh"
source "$here/target_cases.sh"
source "$here/build_cases.sh"

# Standard input is read only up to the limit: an endless stream is refused at once.
start_ms=$(( $(date +%s%N) / 1000000 ))
timeout 10 "$cli" --port "$PORT_TRX48" 127.0.0.1 < /dev/zero >/dev/null 2>"$work/err"; status=$?
took=$(( $(date +%s%N) / 1000000 - start_ms ))
if [ "$status" = 1 ] && grep -q "Enter no more than 2800 characters" "$work/err" && [ "$took" -lt 5000 ]; then
  echo "ok   endless-stdin (${took} ms)"; passed=$((passed + 1))
else echo "FAIL endless-stdin: status $status in ${took} ms"; failures=$((failures + 1)); fi
# A request of exactly the limit, with a CRLF line break, is taken whole.
hex1400=$(printf '01%.0s' $(seq 1400))
printf '%s\r\n' "$hex1400" > "$work/limit"
STDIN_FILE="$work/limit" expect stdin-at-the-limit-with-crlf 0 "413030$hex1400" "" -- --port "$PORT_TRX48" 127.0.0.1
# A pipe its parent made non-blocking is waited on, not taken as unreadable.
python3 - "$cli" "$PORT_RACAL" > "$work/out" 2>&1 <<'EOF'
import fcntl, os, subprocess, sys, time
r, w = os.pipe()
fcntl.fcntl(r, fcntl.F_SETFL, fcntl.fcntl(r, fcntl.F_GETFL) | os.O_NONBLOCK)
cli = subprocess.Popen([sys.argv[1], "--type", "racal", "--port", sys.argv[2], "127.0.0.1"], stdin=r,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
os.close(r)
time.sleep(0.3)
os.write(w, b"NC\n")
os.close(w)
out = cli.communicate(timeout=20)[0]
print(cli.returncode, out.decode())
EOF
grep -qx '0 ND007D22274C5745C5A10007-0001' "$work/out"; check stdin-non-blocking-pipe $? "$(cat "$work/out")"
# Standard input that cannot be read is refused, not sent as an empty request.
for how in directory closed write-only; do
  case $how in
    directory) LC_ALL=C "$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 < "$work" >"$work/out" 2>"$work/err" ;;
    closed) LC_ALL=C "$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 <&- >"$work/out" 2>"$work/err" ;;
    write-only) LC_ALL=C "$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 0>"$work/write-only" >"$work/out" 2>"$work/err" ;;
  esac
  status=$?
  [ "$status" = 1 ] && [ ! -s "$work/out" ] && grep -q '^vaultcheck-cli: standard input cannot be read: ' "$work/err"
  check "stdin-unreadable-$how" $? "status $status, out [$(cat "$work/out")], err [$(cat "$work/err")]"
done

# A reply that cannot be written is a failure, not a success.
"$cli" --port "$PORT_TRX48" 127.0.0.1 01 > /dev/full 2>"$work/err"; status=$?
if [ "$status" = 7 ]; then echo "ok   stdout-full"; passed=$((passed + 1)); else echo "FAIL stdout-full: status $status"; failures=$((failures + 1)); fi
"$cli" --port "$PORT_TRX48" 127.0.0.1 01 >&- 2>"$work/err"; status=$?
if [ "$status" = 7 ]; then echo "ok   stdout-closed"; passed=$((passed + 1)); else echo "FAIL stdout-closed: status $status"; failures=$((failures + 1)); fi

# Peer bytes reach a terminal escaped, and a pipe exactly as sent.
hostile=$'A0\e]0;owned\a\e[2J\r\nforged'
start echo --header 8 --echo
"$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 "$hostile" > "$work/piped"
if [ "$(od -An -tx1 "$work/piped" | tr -d ' \n')" = "$(printf 'A100%s\n' "${hostile:2}" | od -An -tx1 | tr -d ' \n')" ]; then
  echo "ok   pipe-gets-exact-bytes"; passed=$((passed + 1))
else echo "FAIL pipe-gets-exact-bytes"; failures=$((failures + 1)); fi
# script runs its command with $SHELL, which a CI runner may leave unset (then /bin/sh, without $'…').
SHELL="$BASH" script -qec "$(printf '%q ' "$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 "$hostile")" /dev/null > "$work/tty"
if grep -qF 'A100\x1b]0;owned\x07\x1b[2J\x0d\x0aforged' "$work/tty" && ! grep -q $'\e' "$work/tty"; then
  echo "ok   terminal-gets-escapes"; passed=$((passed + 1))
else echo "FAIL terminal-gets-escapes: $(od -c "$work/tty" | head -3)"; failures=$((failures + 1)); fi

# Decoding in text, in either language; the header the HSM echoed is eight
# zero bytes, shown as hex, never as the raw bytes.
start error15-text --error 15 --header 8
LC_ALL=en_US.UTF-8 "$cli" --type racal --port "$PORT_RACAL" --decode 127.0.0.1 CA1234 2>/dev/null >"$work/decoded"
en=$(cat "$work/decoded")
en_want=$(printf 'CB15\n  header:        0000000000000000 (hex)\n  response code: CB  answers CA\n  error code:    15  Input data not valid (wrong format, characters or length)')
! od -An -tx1 "$work/decoded" | grep -qw 00; check decode-text-has-no-zero-byte $? "$(od -c "$work/decoded" | head -3)"
if [ "$en" = "$en_want" ]; then echo "ok   decode-text-en"; passed=$((passed + 1)); else echo "FAIL decode-text-en: [$en]"; failures=$((failures + 1)); fi
# A missed expectation is the JSON's "message" like every other failure,
# and stays under "unexpected" too.
out=$("$cli" --type racal --port "$PORT_RACAL" --expect-error 00 --format json 127.0.0.1 CA1234 2>/dev/null); status=$?
unexpected=$(sed -nE 's/.*"unexpected":("[^"]*").*/\1/p' <<<"$out")
[ "$status" = 8 ] && [ -n "$unexpected" ] && [[ "$out" == *'"message":'"$unexpected"* ]] && [[ "$out" == *'"outcome":"unexpected_reply"'* ]]
check single-json-unexpected-is-the-message $? "status $status: $out"
zh=$(LC_ALL=zh_CN.UTF-8 "$cli" --type racal --port "$PORT_RACAL" --decode 127.0.0.1 CA1234 2>/dev/null | tr -d '\000')
if [[ "$zh" == *"错误码"*"15  输入数据无效（格式、字符或长度不对）"* ]]; then echo "ok   decode-text-zh"; passed=$((passed + 1)); else echo "FAIL decode-text-zh: $zh"; failures=$((failures + 1)); fi
# A reply cut short is decoded as short: the field it ends inside marked cut,
# the one after it named missing, in JSON and in text.
# hsmsim --echo answers a CA with what came after the code: a reply as
# short as the request makes it, cut inside its PIN block.
start cut-decode --header 8 --echo
out=$("$cli" --type racal --port "$PORT_RACAL" --decode --format json 127.0.0.1 CA04ABCDE 2>/dev/null); status=$?
[ "$status" = 0 ] && [[ "$out" == *'"complete":false'* ]] && [[ "$out" == *'"missing":["Destination PIN block format"]'* ]] \
  && [[ "$out" == *'{"cut":true,"length":16,"name":"Destination PIN block","value":"ABCDE"}'* ]] && [[ "$out" == *'"short_by":13'* ]]
check decode-json-cut-short $? "status $status: $out"
out=$(LC_ALL=en_US.UTF-8 "$cli" --type racal --port "$PORT_RACAL" --decode 127.0.0.1 CA04ABCDE 2>/dev/null)
[[ "$out" == *"ABCDE  (cut: 5 of 16 characters)"* ]] && [[ "$out" == *"short of its layout by 13 characters; missing: Destination PIN block format; cut: Destination PIN block"* ]]
check decode-text-cut-short $? "$out"
"$cli" --format json --port "$unused" 127.0.0.1 01 >"$work/out" 2>"$work/err"; status=$?
out=$(timeless <"$work/out")
want='{"address":"127.0.0.1:'"$unused"'","cause":"refused","exit_status":3,"message":"cannot connect to the HSM at 127.0.0.1:'"$unused"': connection refused","outcome":"connect_failed","reply":null,"reply_hex":"","timings":{"connect_ms":null,"first_byte_ms":null,"tls_ms":null,"total_ms":T},"tls":null}'
[ "$status" = 3 ] && [ "$out" = "$want" ]
check single-json-failure $? "status $status: [$out] want [$want]"
expect decode-not-racal 1 "" "RACAL replies only" -- --decode --port "$PORT_TRX48" 127.0.0.1 01
printf '{\n "commands": [\n  {"code": "NC",,}\n ]\n}\n' > "$work/bad.json"
expect decode-bad-commands-file 1 "" "bad.json: syntax error on line 3" -- --type racal --decode --commands "$work/bad.json" --port "$PORT_RACAL" 127.0.0.1 NC
printf '{"commands": [{"code": "NC", "name": "x", "response": "ND", "fields": [{"name": "a", "length": 1e400}]}], "errors": []}' > "$work/huge.json"
expect decode-number-too-large 1 "" "huge.json: unusable value on line 1" -- --type racal --decode --commands "$work/huge.json" --port "$PORT_RACAL" 127.0.0.1 NC
# Field names from a commands file reach a terminal escaped, like the HSM's bytes.
printf '{"commands": [{"code": "NC", "name": "x", "response": "ND", "fields": [{"name": "kcv\\u001b[2J", "length": 16}]}], "errors": []}' > "$work/escape.json"
SHELL="$BASH" script -qec "$(printf '%q ' "$cli" --type racal --decode --commands "$work/escape.json" --port "$PORT_RACAL" 127.0.0.1 NC)" /dev/null > "$work/tty-names"
grep -qF 'kcv\x1b[2J:' "$work/tty-names" && ! grep -q $'\e' "$work/tty-names"
check decode-field-name-escaped-on-a-terminal $? "$(od -c "$work/tty-names" | head -5)"
expect decode-endless-commands-file 1 "" "/dev/zero: not a regular file" -- --type racal --decode --commands /dev/zero --port "$PORT_RACAL" 127.0.0.1 NC

# Load mode's progress line: redrawn in place on a terminal past 2 s, absent from a pipe.
start progress
SHELL="$BASH" script -qec "$(printf '%q ' "$cli" --connection keep --duration 3.2 --port "$PORT_TRX48" 127.0.0.1 01) >/dev/null" /dev/null > "$work/progress"
"$cli" --connection keep --duration 3.2 --port "$PORT_TRX48" 127.0.0.1 01 >/dev/null 2>"$work/progress-pipe"
if grep -a 'replies' "$work/progress" | grep -a $'\r' >/dev/null && [ ! -s "$work/progress-pipe" ]; then
  echo "ok   load-progress-line"; passed=$((passed + 1))
else echo "FAIL load-progress-line: [$(od -c "$work/progress" | head -3)] [$(cat "$work/progress-pipe")]"; failures=$((failures + 1)); fi

# -v: the trace on standard error, every line behind its time stamp, with
# the bytes each way, their framing and the timings; standard output holds
# the reply alone. -q: the reply alone, errors still said.
start trace --header 8
LC_ALL=C "$cli" -v --type racal --port "$PORT_RACAL" 127.0.0.1 NC >"$work/out" 2>"$work/err"; status=$?
[ "$status" = 0 ] && [ "$(cat "$work/out")" = "ND007D22274C5745C5A10007-0001" ]
check trace-stdout-is-the-reply $? "status $status: $(cat "$work/out")"
! grep -vqE '^\[ *[0-9]+\.[0-9]{6}\] ' "$work/err"
check trace-every-line-stamped $? "$(cat "$work/err")"
missing=""
for line in "address 127.0.0.1:$PORT_RACAL" "connected" "sent 12 bytes" \
  "0000: 00 0a 00 00 00 00 00 00 00 00 4e 43              ..........NC" \
  "length prefix 000a: declares 10 bytes, 10 follow" "header, 8 bytes: 0000000000000000" "command NC (offset 000a)" \
  "0000: 00 25 00 00 00 00 00 00 00 00 4e 44 30 30 37 44  .%........ND007D" \
  "length prefix 0025: declares 37 bytes, 37 follow" "response code ND (offset 000a)" "error code 00 (offset 000c)"; do
  grep -qF "] $line" "$work/err" || missing="$missing [$line]"
done
[ -z "$missing" ]
check trace-shows-bytes-and-framing $? "missing$missing in: $(cat "$work/err")"
tail -n 1 "$work/err" | grep -qE '\] timing: connect [0-9.]+ ms, TLS -, first byte [0-9.]+ ms, total [0-9.]+ ms$'
check trace-ends-with-the-timings $? "$(tail -n 1 "$work/err")"
expect quiet-prints-the-reply-only 0 "ND007D22274C5745C5A10007-0001" "" -- -q --type racal --port "$PORT_RACAL" 127.0.0.1 NC
[ ! -s "$work/err" ]
check quiet-says-nothing-else $? "$(cat "$work/err")"
expect quiet-still-says-a-failure 3 "" "cannot connect to the HSM at 127.0.0.1:$unused" -- -q --port "$unused" 127.0.0.1 01
expect verbose-and-quiet-refused 1 "" "-v and -q cannot be used together" -- -v -q --port "$PORT_TRX48" 127.0.0.1 01
expect verbose-refused-in-load-mode 1 "" "--verbose: not in load mode" -- -v --repeat 2 --port "$PORT_TRX48" 127.0.0.1 01
"$cli" --format json --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B >"$work/out" 2>"$work/err"; status=$?
out=$(timeless <"$work/out")
[ "$status" = 0 ] && [[ "$out" == *'"address":"127.0.0.1:'"$PORT_CPCC"'"'* ]] \
  && [[ "$out" == *'"timings":{"connect_ms":T,"first_byte_ms":T,"tls_ms":null,"total_ms":T},"tls":null'* ]]
check json-carries-address-and-timings $? "status $status: $out"

# Load mode's times with units, and its options refused outside it.
out=$("$cli" --connection keep --duration 300ms --format json --port "$PORT_TRX48" 127.0.0.1 01 2>/dev/null); status=$?
[ "$status" = 0 ] && [[ "$out" == *'"duration":0.3,'* ]] && [[ "$out" == *'"interrupted":false'* ]]
check load-duration-in-milliseconds $? "status $status: $out"
expect load-rate-without-load-mode 1 "" "--rate: only in load mode (with --repeat or --duration)" -- --rate 10 --port "$PORT_TRX48" 127.0.0.1 01
expect load-decode-refused 1 "" "--decode: not in load mode" -- --type racal --decode --repeat 3 --port "$PORT_RACAL" 127.0.0.1 NC

# TLS, with certificates made for this run: verified, refused with its cause
# (exit 3), unverified with a warning, mutual, and the version floor.
if [ -n "$make_pki" ]; then
  "$make_pki" "$work/pki"
  pki="$work/pki"
  start tls --header 8 --tls-cert "$pki/server.pem" --tls-key "$pki/server.key"
  expect tls-trx48 0 "41303001020A" "" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 "01 02 0a"
  expect tls-racal 0 "ND007D22274C5745C5A10007-0001" "" -- --tls --ca-file "$pki/ca.pem" --type racal --port "$PORT_RACAL" 127.0.0.1 NC
  expect tls-cpcc-by-name 0 "0A0B0C" "" -- --tls --ca-file "$pki/ca.pem" --server-name hsm.test --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C
  # The trace and the JSON name the session: version, cipher, certificate.
  LC_ALL=C "$cli" -v --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 0102 >"$work/out" 2>"$work/err"; status=$?
  [ "$status" = 0 ] && [ "$(cat "$work/out")" = "4130300102" ] \
    && grep -qE '\] TLS TLSv1\.[23], cipher [A-Z0-9_-]+$' "$work/err" \
    && grep -qF '] peer certificate subject: CN=hsm.test' "$work/err" && grep -qF '] peer certificate issuer: CN=ca' "$work/err" \
    && grep -qE '\] peer certificate expires: [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z$' "$work/err" \
    && grep -qE '\] timing: connect [0-9.]+ ms, TLS [0-9.]+ ms, first byte [0-9.]+ ms, total [0-9.]+ ms$' "$work/err"
  check tls-trace-names-the-session $? "status $status: $(cat "$work/err")"
  out=$("$cli" --format json --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 0102 2>/dev/null | timeless)
  [[ "$out" == *'"timings":{"connect_ms":T,"first_byte_ms":T,"tls_ms":T,"total_ms":T},"tls":{"cipher":"'* ]] \
    && [[ "$out" == *'"peer_issuer":"CN=ca",'* ]] && [[ "$out" == *'"peer_subject":"CN=hsm.test","version":"TLSv1.'* ]]
  check tls-json-carries-the-session $? "$out"
  # A TLS failure names the target, and a failed verification shows the
  # chain the HSM presented, in the trace and in JSON.
  LC_MESSAGES=zh_CN.UTF-8 expect tls-untrusted 3 "" "连接加密机失败！（127.0.0.1:$PORT_TRX48，TLS：证书不受信任" -- --tls --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-untrusted-en 3 "" "cannot connect to the HSM at 127.0.0.1:$PORT_TRX48 (TLS: certificate not trusted: " -- --tls --port "$PORT_TRX48" 127.0.0.1 01
  LC_ALL=C "$cli" -v --tls --ca-file "$pki/ca.pem" --server-name other.test --port "$PORT_TRX48" 127.0.0.1 01 >"$work/out" 2>"$work/err"; status=$?
  [ "$status" = 3 ] && grep -qE '\] verify error at depth 0: hostname mismatch$' "$work/err" \
    && grep -qE '\] presented certificate 0: subject CN=hsm.test$' "$work/err" && grep -qE '\]   issuer CN=ca$' "$work/err" \
    && grep -qE '\]   alternative names DNS:hsm.test, IP:127.0.0.1$' "$work/err" \
    && grep -qE '\]   valid from [0-9-]{10}T[0-9:]{8}Z to [0-9-]{10}T[0-9:]{8}Z$' "$work/err"
  check tls-trace-shows-the-presented-chain $? "status $status: $(cat "$work/err")"
  "$cli" --format json --tls --ca-file "$pki/ca.pem" --server-name other.test --port "$PORT_TRX48" 127.0.0.1 01 > "$work/out" 2>/dev/null
  python3 -c 'import json, sys; t = json.load(open(sys.argv[1]))["tls"]
assert t["failure"] == "name_mismatch" and t["verify_depth"] == 0 and t["detail"] == "hostname mismatch", t
assert [(c["subject"], c["issuer"], c["names"]) for c in t["chain"]] == [("CN=hsm.test", "CN=ca", ["DNS:hsm.test", "IP:127.0.0.1"])], t
assert t["chain"][0]["not_before"] < t["chain"][0]["not_after"], t' "$work/out"
  check tls-json-shows-the-presented-chain $? "$(cat "$work/out")"
  out=$(LC_MESSAGES=zh_CN.UTF-8 "$cli" --format json --tls --port "$PORT_TRX48" 127.0.0.1 01 2>&1)
  [[ "$out" == *'"cause":"certificate_not_trusted"'* ]] && [[ "$out" == *'"outcome":"connect_failed"'* ]]
  check tls-json-cause-is-a-stable-name $? "$out"
  expect tls-name-mismatch 3 "" "name mismatch" -- --tls --ca-file "$pki/ca.pem" --server-name other.test --port "$PORT_TRX48" 127.0.0.1 01
  expect plain-to-a-tls-port 4 "" "closed the connection without a reply (if this is a TLS port, use --tls)" -- --timeout 5 --port "$PORT_TRX48" 127.0.0.1 0102030405
  expect tls-insecure 0 "4130300102" "warning: --insecure" -- --tls --insecure --port "$PORT_TRX48" 127.0.0.1 0102
  # A suite's TLS files are read beside the suite, wherever the run starts;
  # the command line's TLS options each replace their own setting only, and
  # any of them turns TLS on.
  mkdir -p "$work/tls-suite/pki" "$work/elsewhere"
  cp "$pki/ca.pem" "$work/tls-suite/pki/ca.pem"
  printf '%s\n' "target: {address: 127.0.0.1, port: $PORT_TRX48, tls: {ca_file: pki/ca.pem}}" 'steps:' \
    '  - {request: "0102", expect: {reply: "^4130300102$"}}' > "$work/tls-suite/trusting.yaml"
  printf '%s\n' "target: {address: 127.0.0.1, port: $PORT_TRX48}" 'steps:' '  - {request: "0102"}' > "$work/tls-suite/plain.yaml"
  tls_suite() { # NAME STATUS WANT-IN-OUTPUT ARGS...
    local name="$1" want_status="$2" want="$3"; shift 3
    (cd "$work/elsewhere" && LC_ALL=C "$cli" run "$@" > "$work/tls-suite.out" 2>&1); local status=$?
    [ "$status" = "$want_status" ] && grep -qF -- "$want" "$work/tls-suite.out"
    check "$name" $? "status $status: $(cat "$work/tls-suite.out")"
  }
  tls_suite tls-suite-files-beside-the-suite 0 "1 passed, 0 failed" ../tls-suite/trusting.yaml
  tls_suite tls-suite-files-kept-with---tls 0 "1 passed, 0 failed" ../tls-suite/trusting.yaml --tls
  tls_suite tls-suite-server-name-alone-replaced 3 "name mismatch" ../tls-suite/trusting.yaml --server-name other.test
  tls_suite tls-suite-ca-file-alone-replaced 3 "certificate not trusted" ../tls-suite/trusting.yaml --ca-file "$pki/other-ca.pem"
  tls_suite tls-suite-insecure-alone-replaced 0 "warning: --insecure" ../tls-suite/trusting.yaml --ca-file "$pki/other-ca.pem" --insecure
  tls_suite tls-suite-options-turn-tls-on 0 "1 passed, 0 failed" ../tls-suite/plain.yaml --server-name hsm.test --ca-file "$pki/ca.pem"
  tls_suite tls-suite-key-pass-file-without-a-key 1 "--key-pass-file" ../tls-suite/plain.yaml --key-pass-file "$pki/locked.pass"
  # A server name is a host name: a wildcard, a blank or an underscore is refused before any connection.
  for name in '*.test' 'hsm*.test' 'hsm test' 'hsm_1.test' '-hsm.test' 'hsm..test'; do
    LC_MESSAGES=zh_CN.UTF-8 expect "tls-server-name-refused '$name'" 1 "" "不是主机名" -- --tls --ca-file "$pki/ca.pem" --server-name "$name" --port "$PORT_TRX48" 127.0.0.1 01
  done
  expect tls-missing-ca 1 "" "no-such.pem" -- --tls --ca-file "$pki/no-such.pem" --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-option-without-tls 1 "" "--ca-file needs --tls as well" -- --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
  # TLS comes from a module beside the program (or in its library folder):
  # one that is missing or not a module is named with why, as a file that
  # cannot be used is, and nothing reaches the HSM.
  # The copies find the library as the built program does, in ../lib.
  mkdir "$work/missing" "$work/broken"
  ln -s "$(cd "$(dirname "$cli")/../lib" && pwd)" "$work/lib"
  cp "$cli" "$work/missing/vaultcheck-cli"
  cp "$cli" "$work/broken/vaultcheck-cli"
  echo "not a module" > "$work/broken/vaultcheck-tls.so"
  start module --tls-cert "$pki/server.pem" --tls-key "$pki/server.key"
  handshakes() { grep -ac "TLS TLSv" "$work/module.log"; }
  for place in missing broken; do
    LC_MESSAGES=zh_CN.UTF-8 cli="$work/$place/vaultcheck-cli" expect "tls-module-$place" 1 "" "TLS 模块无法加载：" \
      -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
    grep -q "vaultcheck-tls.so" "$work/err"
    check "tls-module-$place-names-the-module" $? "$(cat "$work/err")"
  done
  # The built program finds the module beside it; its handshake is then
  # the only one this HSM has seen (its log line may lag the reply).
  expect tls-module-beside-the-program 0 "4130300102" "" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 0102
  for _ in $(seq 100); do [ "$(handshakes)" -gt 0 ] && break; sleep 0.1; done
  [ "$(handshakes)" = 1 ]
  check tls-module-unloadable-sends-nothing $? "$(handshakes) handshakes: $(cat "$work/module.log")"
  start expired --tls-cert "$pki/expired.pem" --tls-key "$pki/expired.key"
  expect tls-expired 3 "" "certificate expired" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
  # An HSM with an intermediate CA presents both: trusting the root, the
  # client verifies through it; a failure above the HSM's own certificate
  # shows the whole chain, in the order presented, and the depth that failed.
  start chained --tls-cert "$pki/chained.pem" --tls-key "$pki/chained.key"
  expect tls-chain-through-the-intermediate 0 "4130300102" "" -- --tls --ca-file "$pki/ca.pem" --server-name hsm.test --port "$PORT_TRX48" 127.0.0.1 0102
  start chained-untrusted --tls-cert "$pki/chained-untrusted.pem" --tls-key "$pki/chained-untrusted.key"
  LC_ALL=C "$cli" -v --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01 >"$work/out" 2>"$work/err"; status=$?
  chain_lines=$(sed -n 's/^\[[ 0-9.]*\] //p' "$work/err" | grep -E '^(verify error|presented certificate|  issuer|  alternative names)')
  [ "$status" = 3 ] && [ "$chain_lines" = "verify error at depth 1: unable to get local issuer certificate
presented certificate 0: subject CN=hsm.test
  issuer CN=other-intermediate
  alternative names DNS:hsm.test, IP:127.0.0.1
presented certificate 1: subject CN=other-intermediate
  issuer CN=other-ca
  alternative names -" ] \
    && [ "$(grep -cE '\]   valid from [0-9-]{10}T[0-9:]{8}Z to [0-9-]{10}T[0-9:]{8}Z$' "$work/err")" = 2 ]
  check tls-trace-shows-the-chain-failing-at-depth-1 $? "status $status: $(cat "$work/err")"
  chain_json() { # NAME FAILURE DETAIL INTERMEDIATE ISSUER-OF-INTERMEDIATE
    "$cli" --format json --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01 > "$work/out" 2>/dev/null
    python3 - "$work/out" "${@:2}" <<'PY'
import json, sys
out, failure, detail, intermediate, root = sys.argv[1:]
t = json.load(open(out))["tls"]
assert (t["failure"], t["detail"], t["verify_depth"]) == (failure, detail, 1), t
assert [(c["subject"], c["issuer"], c["names"]) for c in t["chain"]] == [
    ("CN=hsm.test", "CN=" + intermediate, ["DNS:hsm.test", "IP:127.0.0.1"]),
    ("CN=" + intermediate, "CN=" + root, [])], t
assert all(c["not_before"] < c["not_after"] for c in t["chain"]), t
PY
    check "$1" $? "$(cat "$work/out")"
  }
  chain_json tls-json-shows-the-chain-of-an-untrusted-root certificate_not_trusted "unable to get local issuer certificate" other-intermediate other-ca
  start chained-expired --tls-cert "$pki/chained-expired.pem" --tls-key "$pki/chained-expired.key"
  chain_json tls-json-shows-the-chain-of-an-expired-intermediate certificate_expired "certificate has expired" expired-intermediate ca
  start mutual --tls-cert "$pki/server.pem" --tls-key "$pki/server.key" --tls-client-ca "$pki/ca.pem" --tls-max 1.2
  expect tls-mutual-without-certificate 3 "" "no client certificate" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-mutual 0 "4130300102" "" -- --tls --ca-file "$pki/ca.pem" --cert "$pki/client.pem" --key "$pki/client.key" --port "$PORT_TRX48" 127.0.0.1 0102
  # A certificate the HSM refuses is said to be refused, in TLS 1.2 (within
  # the handshake) and 1.3 (at the first read) alike.
  refused_certificate() { # NAME
    expect "$1" 3 "" "cannot connect to the HSM at 127.0.0.1:$PORT_TRX48 (TLS: the HSM refused the client certificate: unknown ca)" -- \
      --tls --ca-file "$pki/ca.pem" --cert "$pki/untrusted.pem" --key "$pki/untrusted.key" --port "$PORT_TRX48" 127.0.0.1 01
  }
  refused_certificate tls-mutual-certificate-refused-1.2
  expect tls-min-above-server 3 "" "handshake refused" -- --tls --ca-file "$pki/ca.pem" --cert "$pki/client.pem" --key "$pki/client.key" --tls-min 1.3 --port "$PORT_TRX48" 127.0.0.1 01
  # Unverified, a refusal is still the server's, not the unchecked certificate's fault.
  expect tls-insecure-mutual-without-certificate 3 "" "no client certificate" -- --tls --insecure --port "$PORT_TRX48" 127.0.0.1 01
  # A key under a passphrase: read with the first line of --key-pass-file, refused without it.
  locked=(--tls --ca-file "$pki/ca.pem" --cert "$pki/client.pem" --key "$pki/client-locked.key" --port "$PORT_TRX48" 127.0.0.1)
  expect tls-locked-key 0 "4130300102" "" -- "${locked[@]}" --key-pass-file "$pki/locked.pass" 0102
  expect tls-locked-key-wrong-passphrase 1 "" "client-locked.key" -- "${locked[@]}" --key-pass-file "$pki/wrong.pass" 01
  expect tls-pass-file-without-key 1 "" "--key-pass-file needs --key as well" -- --tls --key-pass-file "$pki/locked.pass" --port "$PORT_TRX48" 127.0.0.1 01
  # Without a passphrase file it is refused at once, even with a terminal there to ask at;
  # timeout ends a run that would wait at it.
  LC_MESSAGES=zh_CN.UTF-8 SHELL="$BASH" timeout 20 script -qec "$(printf '%q ' "$cli" "${locked[@]}" 01)" /dev/null > "$work/locked-tty" 2>&1 </dev/null
  status=$?
  if [ "$status" = 1 ] && grep -q "有口令保护" "$work/locked-tty" && ! grep -qi "pass phrase" "$work/locked-tty"; then
    echo "ok   tls-locked-key-without-passphrase-never-asks"; passed=$((passed + 1))
  else echo "FAIL tls-locked-key-without-passphrase-never-asks: status $status, $(head -c 300 "$work/locked-tty")"; failures=$((failures + 1)); fi
  if grep -a "TRX48/TLS .* TLS TLSv1.2, client /CN=payment app" "$work/mutual.log" >/dev/null; then
    echo "ok   tls-log-names-the-client"; passed=$((passed + 1))
  else echo "FAIL tls-log-names-the-client: $(cat "$work/mutual.log")"; failures=$((failures + 1)); fi
  for mode in new keep; do
    out=$("$cli" --tls --ca-file "$pki/ca.pem" --repeat 200 --concurrency 2 --connection "$mode" --format json --type cpcc --port "$PORT_CPCC" 127.0.0.1 0102 2>&1 </dev/null) 2>/dev/null
    status=$?
    if [ "$status" = 4 ] && [[ "$out" == *'"connect_failed":200'* ]] && [[ "$out" == *'"tls":true'* ]]; then
      echo "ok   tls-load-$mode-refused-without-certificate"; passed=$((passed + 1))
    else echo "FAIL tls-load-$mode-refused-without-certificate: $status $out"; failures=$((failures + 1)); fi
    out=$("$cli" --tls --ca-file "$pki/ca.pem" --cert "$pki/client.pem" --key "$pki/client.key" --repeat 200 --concurrency 2 --connection "$mode" --format json --type cpcc --port "$PORT_CPCC" 127.0.0.1 0102 </dev/null)
    status=$?
    if [ "$status" = 0 ] && [[ "$out" == *'"reply":200'* ]]; then
      echo "ok   tls-load-$mode"; passed=$((passed + 1))
    else echo "FAIL tls-load-$mode: $status $out"; failures=$((failures + 1)); fi
  done
  start mutual13 --tls-cert "$pki/server.pem" --tls-key "$pki/server.key" --tls-client-ca "$pki/ca.pem"
  refused_certificate tls-mutual-certificate-refused-1.3
fi

"$cli" --help | grep -- '--timeout' >/dev/null && { echo "ok   help"; passed=$((passed + 1)); } \
  || { echo "FAIL help"; failures=$((failures + 1)); }

finish
