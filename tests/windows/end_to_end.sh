#!/usr/bin/env bash
# vaultcheck-cli.exe under Wine end to end: first against hsmsim.exe, also
# under Wine, then against the Linux hsmsim (Wine's sockets are the
# host's loopback). The cases are the command line's common ones, then
# its targets by name and IPv6 address against the Linux hsmsim.
set -uo pipefail
wine_run="$1"; hsmsim_exe="$2"; cli_exe="$3"; linux_hsmsim="${4:-}"
if [ ! -x "$linux_hsmsim" ]; then
  echo "FAIL no Linux hsmsim at '$linux_hsmsim': build the default preset first" \
    "(cmake --workflow --preset default), or configure with -DVAULTCHECK_LINUX_HSMSIM=PATH"
  exit 1
fi
here="$(dirname "$0")"
wrappers=$(mktemp -d)
printf '#!/usr/bin/env bash\nexec "%s" "%s" "$@"\n' "$wine_run" "$hsmsim_exe" > "$wrappers/hsmsim"
printf '#!/usr/bin/env bash\nexec "%s" "%s" "$@"\n' "$wine_run" "$cli_exe" > "$wrappers/cli"
chmod +x "$wrappers/hsmsim" "$wrappers/cli"
cli="$wrappers/cli"
source "$here/../cli/harness.sh"
trap 'cleanup; rm -rf "$wrappers"' EXIT

hsmsim="$wrappers/hsmsim"
case_prefix="hsmsim.exe/"
source "$here/../cli/common_cases.sh"

# A pipe gets the reply's bytes exactly: no CR added, control bytes kept.
start echo --header 8
hostile=$'A0\e]0;owned\a\e[2J\r\nforged'
"$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 "$hostile" > "$work/piped"
[ "$(od -An -tx1 "$work/piped" | tr -d ' \n')" = "$(printf 'A100%s\n' "${hostile:2}" | od -An -tx1 | tr -d ' \n')" ]
check pipe-gets-exact-bytes $? "$(od -c "$work/piped" | head -3)"
out=$("$cli" --connection keep --repeat 500 --concurrency 4 --format json --port "$PORT_TRX48" 127.0.0.1 0102)
[[ "$out" == *'"reply":500'* ]]; check load-keep $? "$out"
out=$("$cli" --repeat 100 --concurrency 2 --format json --port "$PORT_CPCC" --type cpcc 127.0.0.1 0102)
[[ "$out" == *'"reply":100'* ]]; check load-new $? "$out"
out=$("$cli" --tls --port "$PORT_TRX48" 127.0.0.1 01 2>&1); status=$?
[ "$status" = 1 ] && [[ "$out" == *"does not support TLS"* ]]; check tls-is-not-in-this-build $? "$status $out"
# Nor OpenSSL for the calculators: calc says so, exit 1, nothing on stdout.
expect calc-is-not-in-this-build 1 "" "this build has no OpenSSL" -- calc kcv 0123456789ABCDEF

# hsmsim.exe listening on IPv6 and on a name.
if [ -n "$v6_loopback" ]; then
  start exe-v6 --bind ::1
  EXE_V6=$(sed -n 's/^TRX48 \[::1\]://p' "$work/exe-v6.ports")
  expect listens-on-v6 0 "4130300102" "" -- "[::1]:$EXE_V6" 0102
else
  skip listens-on-v6 "this host has no ::1"
fi
start exe-byname --bind localhost
EXE_NAMED=$(sed -n 's/^TRX48 127.0.0.1://p' "$work/exe-byname.ports")
expect listens-on-a-name 0 "4130300102" "" -- "localhost:$EXE_NAMED" 0102

hsmsim="$linux_hsmsim"
case_prefix="linux-hsmsim/"
source "$here/../cli/common_cases.sh"
# Names, IPv6 and the causes of failures through the Windows socket layer;
# this build has no TLS.
make_pki=""
wine_sockets=1
source "$here/../cli/target_cases.sh"
finish
