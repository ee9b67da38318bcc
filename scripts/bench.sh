#!/usr/bin/env bash
# Builds the release preset and runs every benchmark. Each prints its
# figures beside a baseline measured in the same run, as ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
bin=build/default/bench
common=(--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_color=false)

echo "== hex codec, 4 KiB =="
"$bin/codec_bench" "${common[@]}"
echo
echo "== payment cryptography: TDES on one block against a bare EVP call; CVV, PIN translation, TR-31 unwrap per second =="
"$bin/paycrypto_bench" "${common[@]}"
echo
echo "== one exchange over loopback: cryptolink against raw sockets =="
"$bin/exchange_bench" "${common[@]}" --benchmark_repetitions=15
echo
echo "== hsmsim against a minimal baseline server, vaultcheck-cli's load mode =="
build/default/bench/server_bench
echo
echo "== the load mode's client cost: a connection per exchange, open-loop lag, memory at 1,024 workers =="
build/default/bench/load_client_bench
echo
echo "== kept-open connections, pipeline 1 and 8: the load tool and hsmsim against the least clients =="
build/default/bench/kept_open_bench
echo
echo "== vaultcheck-cli's one exchange from start to exit against the least C client =="
build/default/bench/cli_exchange_bench
echo
echo "== pipelined requests: hsmsim against a single-threaded epoll server, the same minimal client =="
build/default/bench/pipelined_bench
echo
echo "== hsmsim computing host commands: CA against NC at pipeline 8 over 4 connections, CW, M6 over 1,000 bytes, kept keys =="
"$bin/host_commands_bench" --benchmark_color=false
echo
echo "== TLS against plain TCP: kept-open rate and handshakes per second =="
build/default/bench/tls_bench
echo
echo "== vaultcheck start and memory against a bare Qt dialog =="
build/default/bench/startup_bench
