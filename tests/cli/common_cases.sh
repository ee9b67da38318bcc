# The command line's behaviour that holds on every system: each framing,
# standard input, every field check, every failure outcome against
# hsmsim's fault modes, and decoding. Sourced after harness.sh. The
# prompts and outcome messages are checked in Chinese, asked for here.
export LC_MESSAGES=zh_CN.UTF-8
start normal --header 8 --trailer 0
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
expect port-range 1 "" "“请填入一个在0和65535之间的整数。”" -- --port 70000 127.0.0.1 01
expect port-not-integer 1 "" "请键入一个整数。" -- --port " -0" 127.0.0.1 01
expect header-range 1 "" "“请填入一个在0和99之间的整数。”" -- --type racal --header 100 127.0.0.1 NC
expect trailer-letter 1 "" "请键入一个整数。" -- --type racal --trailer x 127.0.0.1 NC
expect too-long 1 "" "“请填入不多于2800个的字符。”" -- 127.0.0.1 "$(printf 'A%.0s' $(seq 2801))"
expect bad-address 1 "" "不是点分十进制的IPv4地址" -- 127.0.0.256 01
expect bad-type 1 "" "" -- --type iso 127.0.0.1 01

unused=$PORT_TRX48
kill "$normal_pid"; wait "$normal_pid" 2>/dev/null
expect connect-failed 3 "" "连接加密机失败！" -- --port "$unused" 127.0.0.1 01

start silent --fault silent
expect no-reply-in-time 4 "" "接收加密机应答失败或超时！" -- --timeout 1 --port "$PORT_TRX48" 127.0.0.1 01
start short --fault short --header 8
expect reply-too-short 5 "00" "不足" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
start close --fault close
expect closed-without-reply 4 "" "加密机没有应答就关闭了连接！" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C

# A reply in two segments is read whole; one longer than the reply area is
# incomplete, with what came.
start split --fault split --header 8
expect split-racal-read-whole 0 "ND007B4D1C9E2F6A80350007-0001" "" -- --type racal --port "$PORT_RACAL" 127.0.0.1 NC
expect split-cpcc-read-whole 0 "0A0B0C0D0E0F" "" -- --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B0C0D0E0F
start long --fault long --header 8
"$cli" --type cpcc --port "$PORT_CPCC" 127.0.0.1 0A0B >/dev/null 2>"$work/err"; status=$?
[ "$status" = 6 ] && grep "只收到4094个字节" "$work/err" >/dev/null
check incomplete-beyond-the-reply-area $? "status $status: $(cat "$work/err")"

start plain

# Integer options have no box to cut them: 32 characters are refused, not read as their first 31.
expect port-32-characters 1 "" "请键入一个整数。" -- --port "$(printf '%032d' "$PORT_TRX48")" 127.0.0.1 01
expect port-31-characters 0 "4130300102" "" -- --port "$(printf '%031d' "$PORT_TRX48")" 127.0.0.1 0102

# Decoding: an error reply explained, in JSON and in text, in either language.
start error15 --error 15 --header 8
json_want='{"answers_command":true,"complete":true,"error_code":"15","error_meaning":"Input data not valid (wrong format, characters or length)","error_meaning_zh":"输入数据无效（格式、字符或长度不对）","exit_status":0,"fields":[],"header":"\u0000\u0000\u0000\u0000\u0000\u0000\u0000\u0000","header_length_hint":null,"missing":[],"outcome":"reply","reply":"CB15","reply_hex":"000C000000000000000043423135","response_code":"CB","short_by":0}'
expect decode-json 0 "$json_want" "" -- --type racal --port "$PORT_RACAL" --decode --format json 127.0.0.1 CA1234
unset LC_MESSAGES
