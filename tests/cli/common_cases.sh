# The command line's behaviour that holds on every system: each framing,
# standard input, every field check, every failure outcome against
# hsmsim's fault modes, and decoding. Sourced after harness.sh. The
# prompts and outcome messages are checked in Chinese, asked for here.
# The framing and fault cases run hsmsim with --echo: what they check is
# the bytes sent back, the same in a build with cryptography as without.
export LC_MESSAGES=zh_CN.UTF-8
start normal --header 8 --trailer 0 --echo
normal_pid=$LAST_PID
expect trx48 0 "41303001020A" "" -- --port "$PORT_TRX48" 127.0.0.1 "01 02 0a"
expect racal 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
expect racal-echo 0 "A100XYZ" "" -- --type RACAL --port "$PORT_RACAL" --header 8 127.0.0.1 A0XYZ
expect cpcc 0 "0A0B0C" "" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C
printf '0102\n' > "$work/stdin"
STDIN_FILE="$work/stdin" expect stdin 0 "4130300102" "" -- --port "$PORT_TRX48" 127.0.0.1
STDIN_FILE="$work/stdin" expect stdin-dash 0 "4130300102" "" -- --port "$PORT_TRX48" 127.0.0.1 -
grep 'TRX48 127.0.0.1:[0-9]* request 01020A' "$work/normal.log" >/dev/null; check logged $? "no request line"

expect odd-digits 2 "" "奇数" -- --port "$PORT_TRX48" 127.0.0.1 ABC
expect port-range 1 "" "--port：不在0到65535之间：70000" -- --port 70000 127.0.0.1 01
LC_ALL=C expect port-not-integer-en 1 "" "--port: not an integer: abc" -- --port abc 127.0.0.1 01
expect port-not-integer 1 "" "--port：不是整数： -0" -- --port " -0" 127.0.0.1 01
expect header-range 1 "" "--header：不在0到99之间：100" -- --type racal --header 100 127.0.0.1 NC
LC_ALL=C expect header-range-en 1 "" "--header: not from 0 to 99: 100" -- --type racal --header 100 127.0.0.1 NC
expect trailer-letter 1 "" "--trailer：不是整数：x" -- --type racal --trailer x 127.0.0.1 NC
expect too-long 1 "" "“请填入不多于2800个的字符。”" -- 127.0.0.1 "$(printf 'A%.0s' $(seq 2801))"
LC_ALL=zh_CN.UTF-8 expect bad-address 1 "" "“127.0.0.256”不是点分十进制的IPv4地址" -- 127.0.0.256 01
expect bad-type 1 "" "" -- --type iso 127.0.0.1 01

# Headers and trailers that carry something, refused unless they fill their length.
expect header-text 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" --header-text HDR00001 127.0.0.1 NC
grep 'RACAL 127.0.0.1:[0-9]* request 000A48445230303030314E43$' "$work/normal.log" >/dev/null; check header-text-sent $? "no request line with the header"
# hsmsim takes no trailer: it reads the trailer sent as part of the body,
# and the reply's last two characters are read as its trailer.
expect trailer-text 0 "ND007B4D1C9E2F6A80350007-00" "" -- --type racal --port "$PORT_RACAL" --trailer 2 --trailer-text YZ 127.0.0.1 NC
grep 'RACAL 127.0.0.1:[0-9]* request 000C00000000000000004E43595A$' "$work/normal.log" >/dev/null; check trailer-text-sent $? "no request line with the trailer"
LC_ALL=C expect header-text-too-short 1 "" "“Enter exactly 8 characters for the header (--header-text has 3).”" -- --type racal --port "$PORT_RACAL" --header-text ABC 127.0.0.1 NC
LC_ALL=zh_CN.UTF-8 expect header-text-too-short-zh 1 "" "“请填入恰好8个字符的报文头（--header-text 有3个）。”" -- --type racal --port "$PORT_RACAL" --header-text ABC 127.0.0.1 NC
LC_ALL=C expect trailer-text-without-trailer 1 "" "“Enter exactly 0 characters for the trailer (--trailer-text has 2).”" -- --type racal --port "$PORT_RACAL" --trailer-text XY 127.0.0.1 NC
LC_ALL=C expect header-text-not-racal 1 "" "--header-text: only with --type racal" -- --port "$PORT_TRX48" --header-text AB 127.0.0.1 01
LC_ALL=C expect header-seq-not-racal 1 "" "--header-seq: only with --type racal" -- --port "$PORT_CPCC" --type cpcc --header-seq 127.0.0.1 01
LC_ALL=C expect header-seq-and-text 1 "" "--header-text cannot go with --header-seq" -- --type racal --header-seq --header-text HDR00001 127.0.0.1 NC
LC_ALL=C expect header-seq-without-header 1 "" "--header-seq numbers the requests in their header: --header must not be 0." -- --type racal --header 0 --header-seq 127.0.0.1 NC
expect header-seq-echoed 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" --header-seq 127.0.0.1 NC
grep 'RACAL 127.0.0.1:[0-9]* request 000A30303030303030314E43$' "$work/normal.log" >/dev/null; check header-seq-sends-the-first-number $? "no request line with header 00000001"

# A header 4 short of the HSM's: the error code sits behind a zero byte.
# The text stops there as the dialog shows it, but says what it leaves out;
# JSON carries every byte, the header as hex.
LC_ALL=C expect bytes-after-a-zero-said 0 "NC" "vaultcheck-cli: the reply text ends at a zero byte; 6 bytes from it on are not shown (--format json or -v shows every byte)." -- --type racal --port "$PORT_RACAL" --header 4 127.0.0.1 NC
# Timings differ from run to run: each one that is a number is written T.
timeless() { sed -E 's/"(connect|tls|first_byte|total)_ms":[0-9][0-9.e+-]*/"\1_ms":T/g'; }
json_want='{"address":"127.0.0.1:'"$PORT_RACAL"'","body_hex":"4E4300005A5A3135","cause":null,"exit_status":0,"header_hex":"00000000","outcome":"reply","reply":"NC","reply_bytes_not_shown":6,"reply_hex":"000C000000004E4300005A5A3135","timings":{"connect_ms":T,"first_byte_ms":T,"tls_ms":null,"total_ms":T},"tls":null}'
"$cli" --type racal --port "$PORT_RACAL" --header 4 --format json 127.0.0.1 NC >"$work/out" 2>"$work/err"; status=$?
out=$(timeless <"$work/out")
[ "$status" = 0 ] && [ "$out" = "$json_want" ] && [ ! -s "$work/err" ]
check bytes-after-a-zero-in-json $? "status $status: [$out] want [$json_want]"
LC_ALL=C "$cli" --type racal --port "$PORT_RACAL" --header 4 --format json 127.0.0.1 NC 2>"$work/err" >/dev/null
[ ! -s "$work/err" ]; check bytes-after-a-zero-json-says-nothing-more $? "$(cat "$work/err")"

kill "$normal_pid"; wait "$normal_pid" 2>/dev/null
refused_port
unused=$REFUSED_PORT
# A failure names the target and the system's cause after the words it always had.
LC_ALL=zh_CN.UTF-8 expect connect-failed 3 "" "连接加密机失败！（127.0.0.1:$unused：连接被拒绝）" -- --port "$unused" 127.0.0.1 01
LC_ALL=C expect connect-failed-en 3 "" "cannot connect to the HSM at 127.0.0.1:$unused: connection refused" -- --port "$unused" 127.0.0.1 01

start silent --fault silent
LC_ALL=zh_CN.UTF-8 expect no-reply-in-time 4 "" "接收加密机应答失败或超时！（127.0.0.1:$PORT_TRX48：等待1秒后超时）" -- --timeout 1 --port "$PORT_TRX48" 127.0.0.1 01
LC_ALL=C expect no-reply-in-time-en 4 "" "no reply from the HSM at 127.0.0.1:$PORT_TRX48: timed out after 1 s" -- --timeout 1 --port "$PORT_TRX48" 127.0.0.1 01
start short --fault short --header 8
expect reply-too-short 5 "00" "不足" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
# A reply whose header is not the request's: exit 9 in single mode, counted in load mode.
start wrongheader --fault wrong-header --header 8 --echo
LC_ALL=C expect header-not-echoed 9 "ND007B4D1C9E2F6A80350007-0001" "The reply's header “11111112” is not the request's “00000001”: it does not answer this request." -- --type racal --port "$PORT_RACAL" --header-seq 127.0.0.1 NC
expect wrong-header-unchecked-without-seq 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
for mode in "--connection new" "--connection keep --pipeline 4"; do
  # shellcheck disable=SC2086
  "$cli" --type racal --port "$PORT_RACAL" --header-seq --repeat 12 $mode --format json 127.0.0.1 NC >"$work/out" 2>"$work/err"; status=$?
  [ "$status" = 4 ] && grep -q '"header_not_echoed":12' "$work/out" && grep -q '"reply":0' "$work/out"
  check "header-not-echoed-counted ($mode)" $? "status $status: $(cat "$work/out" "$work/err")"
done
start close --fault close
LC_ALL=zh_CN.UTF-8 expect closed-without-reply 4 "" "加密机没有应答就关闭了连接！（如果这是TLS端口，请用--tls）" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C
out=$("$cli" --format json --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C 2>&1)
[[ "$out" == *'"cause":"closed"'* ]] && [[ "$out" == *'"outcome":"exchange_failed"'* ]]
check closed-json-cause $? "$out"
# A load run counts its failures by the same causes, in text and JSON.
LC_ALL=C "$cli" --repeat 3 --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C >"$work/out" 2>"$work/err"; status=$?
[ "$status" = 4 ] && grep -qx 'failures: exchange failed 3 (closed 3)' "$work/out"
check load-failures-by-cause $? "status $status: $(cat "$work/out" "$work/err")"
"$cli" --repeat 3 --format json --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C >"$work/out" 2>"$work/err"; status=$?
[ "$status" = 4 ] && grep -q '"causes":{"exchange_failed":{"closed":3}}' "$work/out"
check load-failures-by-cause-json $? "status $status: $(cat "$work/out" "$work/err")"

# A reply in two segments is read whole; one longer than the reply area is
# incomplete, with what came.
start split --fault split --header 8 --echo
expect split-racal-read-whole 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
expect split-cpcc-read-whole 0 "0A0B0C0D0E0F" "" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C0D0E0F
start long --fault long --header 8
"$cli" --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B >/dev/null 2>"$work/err"; status=$?
[ "$status" = 6 ] && grep "只收到4094个字节" "$work/err" >/dev/null
check incomplete-beyond-the-reply-area $? "status $status: $(cat "$work/err")"

start plain

# Integer options have no box to cut them: 32 characters are refused, not read as their first 31.
expect port-32-characters 1 "" "--port：不是整数：$(printf '%032d' "$PORT_TRX48")" -- --port "$(printf '%032d' "$PORT_TRX48")" 127.0.0.1 01
expect port-31-characters 0 "4130300102" "" -- --port "$(printf '%031d' "$PORT_TRX48")" 127.0.0.1 0102


# Decoding: an error reply explained, in JSON and in text, in either language.
start error15 --error 15 --header 8
json_want='{"address":"127.0.0.1:'"$PORT_RACAL"'","answers_command":true,"body_hex":"43423135","cause":null,"complete":true,"error_code":"15","error_meaning":"Input data not valid (wrong format, characters or length)","error_meaning_zh":"输入数据无效（格式、字符或长度不对）","exit_status":0,"fields":[],"header":null,"header_hex":"0000000000000000","header_length_hint":null,"missing":[],"outcome":"reply","reply":"CB15","reply_bytes_not_shown":0,"reply_hex":"000C000000000000000043423135","response_code":"CB","short_by":0,"timings":{"connect_ms":T,"first_byte_ms":T,"tls_ms":null,"total_ms":T},"tls":null}'
"$cli" --type racal --port "$PORT_RACAL" --decode --format json 127.0.0.1 CA1234 >"$work/out" 2>"$work/err"; status=$?
out=$(timeless <"$work/out")
[ "$status" = 0 ] && [ "$out" = "$json_want" ]
check decode-json $? "status $status: [$out] want [$json_want]"
unset LC_MESSAGES
