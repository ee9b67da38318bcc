# Targets by name and by IPv6 address, and failures that say what happened:
# hsmsim listening on ::1 and on localhost, reached by every form ADDRESS
# takes, and the causes the system gives. Sourced after harness.sh.
if [ -n "$v6_loopback" ]; then
  start v6 --bind ::1
  V6_TRX48=$(sed -n 's/^TRX48 \[::1\]://p' "$work/v6.ports")
  grep -q "TRX48 on \[::1\]:$V6_TRX48\$" "$work/v6.log"
  check hsmsim-v6-listener-in-brackets $? "ports [$(cat "$work/v6.ports")] log [$(cat "$work/v6.log")]"
  expect v6-bracketed-with-port 0 "4130300102" "" -- "[::1]:$V6_TRX48" 0102
  expect v6-bare-with-port-option 0 "4130300102" "" -- --port "$V6_TRX48" ::1 0102
  out=$("$cli" --format json "[::1]:$V6_TRX48" 01 2>&1); status=$?
  [ "$status" = 0 ] && [[ "$out" == *"\"address\":\"[::1]:$V6_TRX48\""* ]]
  check v6-json-names-the-address-used $? "status $status: $out"
else
  skip v6-cases "this host has no ::1"
fi

start byname --bind localhost
NAMED_TRX48=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/byname.ports")
NAMED_RACAL=$(sed -n 's/^RACAL 127.0.0.1://p' "$work/byname.ports")
# Every address the name has, each framing on one port across them.
if [ -z "${wine_sockets:-}" ]; then
  # ::1 is left out where the host has IPv6 switched off.
  names=$(getent ahosts localhost | awk -v v6="$v6_loopback" '$2 == "STREAM" && (v6 || $1 != "::1") {print $1}' | sort -u | wc -l)
  listeners=$(grep -c '^TRX48 ' "$work/byname.ports")
  ports=$(sed -n 's/^TRX48 .*://p' "$work/byname.ports" | sort -u | wc -l)
  [ "$names" -ge 1 ] && [ "$listeners" = "$names" ] && [ "$ports" = 1 ]
  check hsmsim-listens-on-every-address-of-a-name $? "$names addresses, ports file: $(cat "$work/byname.ports")"
fi
expect name-with-port 0 "4130300102" "" -- "localhost:$NAMED_TRX48" 0102
expect name-with-port-option 0 "4130300102" "" -- --port "$NAMED_TRX48" localhost 0102
expect v4-with-port 0 "4130300102" "" -- "127.0.0.1:$NAMED_TRX48" 0102
expect port-given-twice 1 "" "ADDRESS carries a port: --port cannot be given too." -- --port 1 "localhost:$NAMED_TRX48" 01
LC_MESSAGES=zh_CN.UTF-8 expect port-in-address-out-of-range 1 "" "ADDRESS：不在0到65535之间：70000" -- "localhost:70000" 01
expect port-in-address-out-of-range-en 1 "" "ADDRESS: not from 0 to 65535: 70000" -- "localhost:70000" 01
out=$("$cli" --repeat 5 --connection keep --format json "localhost:$NAMED_RACAL" --type racal NC 2>&1); status=$?
[ "$status" = 0 ] && [[ "$out" == *'"exchanges":5'* ]] && [[ "$out" == *'"reply":5'* ]]
check load-mode-to-a-name $? "status $status: $out"

# Failures name the target and the system's cause; JSON keeps a stable name for it.
expect name-not-found 3 "" "cannot connect to the HSM at no-such-hsm.invalid:6666: name not found" -- no-such-hsm.invalid 01
LC_ALL=zh_CN.UTF-8 expect name-not-found-zh 3 "" "连接加密机失败！（no-such-hsm.invalid:6666：找不到这个名称）" -- no-such-hsm.invalid 01
out=$("$cli" --format json no-such-hsm.invalid:1 01 2>&1)
[[ "$out" == *'"cause":"name_not_found"'* ]] && [[ "$out" == *'"outcome":"connect_failed"'* ]]
check name-not-found-json-cause $? "$out"
# Wine hands a program a reset connection as an orderly close (a bare recv
# gets 0, not WSAECONNRESET), so a reset is told apart only where the
# system reports one.
if [ -z "${wine_sockets:-}" ]; then
  kept_ports=("$PORT_TRX48" "$PORT_RACAL" "$PORT_CPCC")
  start reset --fault reset
  RESET_TRX48=$PORT_TRX48
  PORT_TRX48=${kept_ports[0]}; PORT_RACAL=${kept_ports[1]}; PORT_CPCC=${kept_ports[2]}
  expect reset-is-no-time-out 4 "" "no reply from the HSM at 127.0.0.1:$RESET_TRX48: connection reset by peer" -- --port "$RESET_TRX48" 127.0.0.1 01
  out=$("$cli" --format json --port "$RESET_TRX48" 127.0.0.1 01 2>&1)
  [[ "$out" == *'"cause":"reset"'* ]] && [[ "$out" == *'"outcome":"exchange_failed"'* ]]
  check reset-json-cause $? "$out"
fi

# A framing or TLS mismatch gets a hint.
expect racal-to-a-trx48-port 6 "" "Is this a TRX48 port?" -- --type racal "127.0.0.1:$NAMED_TRX48" NC
if [ -n "$make_pki" ]; then
  expect tls-to-a-plain-port 3 "" "over TLS (handshake refused: wrong version number" -- --tls --insecure "localhost:$NAMED_TRX48" 01
  expect tls-to-a-plain-port-hint 3 "" "is this a TLS port?" -- --tls --insecure "localhost:$NAMED_TRX48" 01
fi

# hsmsim names what it cannot do.
"$hsmsim" --bind 127.0.0.1 --trx48-port "$NAMED_TRX48" --racal-port -1 --cpcc-port -1 > /dev/null 2>"$work/err"; status=$?
[ "$status" = 1 ] && grep -q "cannot listen on 127.0.0.1:$NAMED_TRX48: " "$work/err"
check hsmsim-port-in-use-named $? "status $status: $(cat "$work/err")"
"$hsmsim" --bind no-such-hsm.invalid > /dev/null 2>"$work/err"; status=$?
[ "$status" = 1 ] && grep -q "no-such-hsm.invalid: name not found" "$work/err"
check hsmsim-bind-name-not-found $? "status $status: $(cat "$work/err")"
