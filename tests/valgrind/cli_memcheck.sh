#!/usr/bin/env bash
# vaultcheck-cli under valgrind memcheck, one exchange of each command type
# against an hsmsim on loopback: no memory error, no definite leak.
set -uo pipefail
hsmsim="$1"; cli="$2"
# The notices checked below are the English ones: the runner's locale is left out.
unset LC_ALL LC_MESSAGES LANG LANGUAGE
log=$(mktemp)
"$hsmsim" --quiet --trx48-port 0 --racal-port 0 --cpcc-port 0 >"$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do
  [ "$(grep -c ' on 127.0.0.1:' "$log")" = 3 ] && break
  sleep 0.05
done
port() { sed -n "s/^hsmsim: $1 on 127.0.0.1:\([0-9]*\).*/\1/p" "$log"; }

failures=0; passed=0
check() {
  local name="$1"; shift
  if valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite "$cli" "$@" >/dev/null; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name"; failures=$((failures + 1))
  fi
}
check trx48 --port "$(port TRX48)" 127.0.0.1 0102
check racal --type racal --port "$(port RACAL)" 127.0.0.1 NC
check cpcc --type cpcc --port "$(port CPCC)" 127.0.0.1 0A0B0C
echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
