#!/usr/bin/env bash
# vaultcheck-cli against a real hsmsim process on loopback: each command
# type, the reply on standard output, and the exit status of each outcome.
set -uo pipefail
hsmsim="$1"; cli="$2"
make_pki="${3:-}" # given when the build has TLS
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
failures=0; passed=0

# start NAME ARGS...: starts an hsmsim on free ports; sets PORT_TRX48 etc.
start() {
  local name="$1"; shift
  "$hsmsim" --trx48-port 0 --racal-port 0 --cpcc-port 0 --port-file "$work/$name.ports" "$@" > "$work/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$work/$name.ports" ] && break; sleep 0.025; done
  PORT_TRX48=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/$name.ports")
  PORT_RACAL=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/$name.ports")
  PORT_CPCC=$(sed -n 's/^CPCC 127.0.0.1://p' "$work/$name.ports")
}

# expect NAME STATUS STDOUT [STDERR-SUBSTRING] -- CLI-ARGS...
expect() {
  local name="$1" status="$2" out="$3" err="$4"; shift 5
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

start normal --header 8 --trailer 0
expect trx48 0 "41303001020A" "" -- --port "$PORT_TRX48" 127.0.0.1 "01 02 0a"
expect racal 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
expect racal-echo 0 "A100XYZ" "" -- --type RACAL --port "$PORT_RACAL" --header 8 127.0.0.1 A0XYZ
expect cpcc 0 "0A0B0C" "" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C
printf '0102\n' > "$work/stdin"
STDIN_FILE="$work/stdin" expect stdin 0 "4130300102" "" -- --port "$PORT_TRX48" 127.0.0.1
STDIN_FILE="$work/stdin" expect stdin-dash 0 "4130300102" "" -- --port "$PORT_TRX48" 127.0.0.1 -
grep -q 'TRX48 127.0.0.1:[0-9]* request 01020A' "$work/normal.log" && { echo "ok   logged"; passed=$((passed + 1)); } \
  || { echo "FAIL logged: no request line"; failures=$((failures + 1)); }

expect odd-digits 2 "" "奇数" -- --port "$PORT_TRX48" 127.0.0.1 ABC
expect port-range 1 "" "“请填入一个在0和65535之间的整数。”" -- --port 70000 127.0.0.1 01
expect port-not-integer 1 "" "请键入一个整数。" -- --port " -0" 127.0.0.1 01
expect header-range 1 "" "“请填入一个在0和99之间的整数。”" -- --type racal --header 100 127.0.0.1 NC
expect trailer-letter 1 "" "请键入一个整数。" -- --type racal --trailer x 127.0.0.1 NC
expect too-long 1 "" "“请填入不多于2800个的字符。”" -- 127.0.0.1 "$(printf 'A%.0s' $(seq 2801))"
expect bad-address 1 "" "不是点分十进制的IPv4地址" -- 127.0.0.256 01
expect bad-type 1 "" "" -- --type iso 127.0.0.1 01

unused=$PORT_TRX48
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null
expect connect-failed 3 "" "连接加密机失败！" -- --port "$unused" 127.0.0.1 01

start silent --fault silent
expect no-reply-in-time 4 "" "接收加密机应答失败或超时！" -- --timeout 1 --port "$PORT_TRX48" 127.0.0.1 01
start short --fault short --header 8
expect reply-too-short 5 "00" "不足" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
start close --fault close
expect closed-without-reply 4 "" "加密机没有应答就关闭了连接！" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C

start split --fault split --header 8
expect incomplete-racal 6 "ND007B4D1" "长度前缀声明37个字节，只收到17个字节" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
expect incomplete-cpcc 6 "0A0B" "长度前缀声明6个字节，只收到2个字节" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C0D0E0F

start plain

# Integer options have no box to cut them: 32 characters are refused, not read as their first 31.
expect port-32-characters 1 "" "请键入一个整数。" -- --port "$(printf '%032d' "$PORT_TRX48")" 127.0.0.1 01
expect port-31-characters 0 "4130300102" "" -- --port "$(printf '%031d' "$PORT_TRX48")" 127.0.0.1 0102

# Standard input is read only up to the limit: an endless stream is refused at once.
start_ms=$(( $(date +%s%N) / 1000000 ))
timeout 10 "$cli" --port "$PORT_TRX48" 127.0.0.1 < /dev/zero >/dev/null 2>"$work/err"; status=$?
took=$(( $(date +%s%N) / 1000000 - start_ms ))
if [ "$status" = 1 ] && grep -q "请填入不多于2800个的字符" "$work/err" && [ "$took" -lt 5000 ]; then
  echo "ok   endless-stdin (${took} ms)"; passed=$((passed + 1))
else echo "FAIL endless-stdin: status $status in ${took} ms"; failures=$((failures + 1)); fi
# A request of exactly the limit, with a CRLF line break, is taken whole.
hex1400=$(printf '01%.0s' $(seq 1400))
printf '%s\r\n' "$hex1400" > "$work/limit"
STDIN_FILE="$work/limit" expect stdin-at-the-limit-with-crlf 0 "413030$hex1400" "" -- --port "$PORT_TRX48" 127.0.0.1

# A reply that cannot be written is a failure, not a success.
"$cli" --port "$PORT_TRX48" 127.0.0.1 01 > /dev/full 2>"$work/err"; status=$?
if [ "$status" = 7 ]; then echo "ok   stdout-full"; passed=$((passed + 1)); else echo "FAIL stdout-full: status $status"; failures=$((failures + 1)); fi
"$cli" --port "$PORT_TRX48" 127.0.0.1 01 >&- 2>"$work/err"; status=$?
if [ "$status" = 7 ]; then echo "ok   stdout-closed"; passed=$((passed + 1)); else echo "FAIL stdout-closed: status $status"; failures=$((failures + 1)); fi

# Peer bytes reach a terminal escaped, and a pipe exactly as sent.
hostile=$'A0\e]0;owned\a\e[2J\r\nforged'
start echo --header 8
"$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 "$hostile" > "$work/piped"
if [ "$(od -An -tx1 "$work/piped" | tr -d ' \n')" = "$(printf 'A100%s\n' "${hostile:2}" | od -An -tx1 | tr -d ' \n')" ]; then
  echo "ok   pipe-gets-exact-bytes"; passed=$((passed + 1))
else echo "FAIL pipe-gets-exact-bytes"; failures=$((failures + 1)); fi
# script runs its command with $SHELL, which a CI runner may leave unset (then /bin/sh, without $'…').
SHELL="$BASH" script -qec "$(printf '%q ' "$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 "$hostile")" /dev/null > "$work/tty"
if grep -qF 'A100\x1b]0;owned\x07\x1b[2J\x0d\x0aforged' "$work/tty" && ! grep -q $'\e' "$work/tty"; then
  echo "ok   terminal-gets-escapes"; passed=$((passed + 1))
else echo "FAIL terminal-gets-escapes: $(od -c "$work/tty" | head -3)"; failures=$((failures + 1)); fi

# Decoding: an error reply explained, in JSON and in text, in either language.
start error15 --error 15 --header 8
json_want='{"answers_command":true,"error_code":"15","error_meaning":"Input data not valid (wrong format, characters or length)","error_meaning_zh":"输入数据无效（格式、字符或长度不对）","exit_status":0,"fields":[],"header":"\u0000\u0000\u0000\u0000\u0000\u0000\u0000\u0000","header_length_hint":null,"outcome":"reply","reply":"CB15","reply_hex":"000C000000000000000043423135","response_code":"CB"}'
expect decode-json 0 "$json_want" "" -- --type racal --port "$PORT_RACAL" --decode --format json 127.0.0.1 CA1234
# The header the HSM echoed is eight zero bytes, written as they came.
en=$(LC_ALL=en_US.UTF-8 "$cli" --type racal --port "$PORT_RACAL" --decode 127.0.0.1 CA1234 2>/dev/null | tr -d '\000')
en_want=$(printf 'CB15\n  header:        \n  response code: CB  answers CA\n  error code:    15  Input data not valid (wrong format, characters or length)')
if [ "$en" = "$en_want" ]; then echo "ok   decode-text-en"; passed=$((passed + 1)); else echo "FAIL decode-text-en: [$en]"; failures=$((failures + 1)); fi
zh=$(LC_ALL=zh_CN.UTF-8 "$cli" --type racal --port "$PORT_RACAL" --decode 127.0.0.1 CA1234 2>/dev/null | tr -d '\000')
if [[ "$zh" == *"错误码"*"15  输入数据无效（格式、字符或长度不对）"* ]]; then echo "ok   decode-text-zh"; passed=$((passed + 1)); else echo "FAIL decode-text-zh: $zh"; failures=$((failures + 1)); fi
expect single-json-failure 3 '{"exit_status":3,"message":"连接加密机失败！","outcome":"connect_failed","reply":null,"reply_hex":""}' "" -- --format json --port "$unused" 127.0.0.1 01
expect decode-not-racal 1 "" "RACAL replies only" -- --decode --port "$PORT_TRX48" 127.0.0.1 01
printf '{\n "commands": [\n  {"code": "NC",,}\n ]\n}\n' > "$work/bad.json"
expect decode-bad-commands-file 1 "" "bad.json: syntax error on line 3" -- --type racal --decode --commands "$work/bad.json" --port "$PORT_RACAL" 127.0.0.1 NC

# Load mode's progress line: redrawn in place on a terminal past 2 s, absent from a pipe.
start progress
SHELL="$BASH" script -qec "$(printf '%q ' "$cli" --connection keep --duration 3.2 --port "$PORT_TRX48" 127.0.0.1 01) >/dev/null" /dev/null > "$work/progress"
"$cli" --connection keep --duration 3.2 --port "$PORT_TRX48" 127.0.0.1 01 >/dev/null 2>"$work/progress-pipe"
if grep -a 'replies' "$work/progress" | grep -a $'\r' >/dev/null && [ ! -s "$work/progress-pipe" ]; then
  echo "ok   load-progress-line"; passed=$((passed + 1))
else echo "FAIL load-progress-line: [$(od -c "$work/progress" | head -3)] [$(cat "$work/progress-pipe")]"; failures=$((failures + 1)); fi

# TLS, with certificates made for this run: verified, refused with its cause
# (exit 3), unverified with a warning, mutual, and the version floor.
if [ -n "$make_pki" ]; then
  "$make_pki" "$work/pki"
  pki="$work/pki"
  start tls --header 8 --tls-cert "$pki/server.pem" --tls-key "$pki/server.key"
  expect tls-trx48 0 "41303001020A" "" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 "01 02 0a"
  expect tls-racal 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --tls --ca-file "$pki/ca.pem" --type racal --port "$PORT_RACAL" 127.0.0.1 NC
  expect tls-cpcc-by-name 0 "0A0B0C" "" -- --tls --ca-file "$pki/ca.pem" --server-name hsm.test --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C
  expect tls-untrusted 3 "" "连接加密机失败！（TLS：certificate not trusted" -- --tls --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-name-mismatch 3 "" "name mismatch" -- --tls --ca-file "$pki/ca.pem" --server-name other.test --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-insecure 0 "4130300102" "warning: --insecure" -- --tls --insecure --port "$PORT_TRX48" 127.0.0.1 0102
  expect tls-missing-ca 1 "" "no-such.pem" -- --tls --ca-file "$pki/no-such.pem" --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-option-without-tls 1 "" "--ca-file requires --tls" -- --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
  start expired --tls-cert "$pki/expired.pem" --tls-key "$pki/expired.key"
  expect tls-expired 3 "" "certificate expired" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
  start mutual --tls-cert "$pki/server.pem" --tls-key "$pki/server.key" --tls-client-ca "$pki/ca.pem" --tls-max 1.2
  expect tls-mutual-without-certificate 3 "" "no client certificate" -- --tls --ca-file "$pki/ca.pem" --port "$PORT_TRX48" 127.0.0.1 01
  expect tls-mutual 0 "4130300102" "" -- --tls --ca-file "$pki/ca.pem" --cert "$pki/client.pem" --key "$pki/client.key" --port "$PORT_TRX48" 127.0.0.1 0102
  expect tls-min-above-server 3 "" "handshake refused" -- --tls --ca-file "$pki/ca.pem" --cert "$pki/client.pem" --key "$pki/client.key" --tls-min 1.3 --port "$PORT_TRX48" 127.0.0.1 01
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
fi

"$cli" --help | grep -- '--timeout' >/dev/null && { echo "ok   help"; passed=$((passed + 1)); } \
  || { echo "FAIL help"; failures=$((failures + 1)); }

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
