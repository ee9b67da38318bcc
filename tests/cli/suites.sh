#!/usr/bin/env bash
# vaultcheck-cli's expectations and run SUITE against hsmsim processes: an
# error reply is no success, the example suites pass or fail as they say,
# JUnit and recorded suites are written, and a suite that cannot be run
# sends nothing. suites.sh HSMSIM VAULTCHECK_CLI EXAMPLES_DIR
set -uo pipefail
hsmsim="$1"; cli="$2"; examples="$3"
here="$(dirname "$0")"
source "$here/harness.sh"
export LANG=C LC_ALL=C

start good --header 4
good=$PORT_RACAL
start error --header 4 --error 15
bad=$PORT_RACAL
start misecho --header 4 --fault wrong-header
misecho=$PORT_RACAL
start silent --header 4 --fault silent
silent=$PORT_RACAL
start echoing --header 4 --echo
echoing=$PORT_RACAL
racal=(--type racal --header 4 127.0.0.1)

# One exchange: an error reply is printed, and is no success when an expectation says so.
expect error-reply-without-expectation 0 "ND15" "" -- -p "$bad" "${racal[@]}" NC
expect error-reply-unexpected 8 "ND15" "expected error code 00, got 15 (" -- -p "$bad" --expect-error 00 "${racal[@]}" NC
expect error-code-in-a-list 0 "ND15" "" -- -p "$bad" --expect-error 00,15 "${racal[@]}" NC
expect reply-pattern-met 0 "ND007D22274C5745C5A10007-0001" "" -- -p "$good" --expect-reply '^ND00' "${racal[@]}" NC
expect reply-pattern-missed 8 "ND15" 'expected a reply matching ^ND00, got "ND15"' -- \
  -p "$bad" --expect-reply '^ND00' "${racal[@]}" NC
expect bad-pattern-refused 1 "" "--expect-reply" -- -p "$good" --expect-reply '(' "${racal[@]}" NC

# Load mode: error replies counted apart, exit 8 unless within --max-unexpected.
"$cli" -p "$bad" --repeat 50 --expect-error 00 "${racal[@]}" NC > "$work/load" 2>&1; status=$?
check load-error-replies-exit-8 "$([ "$status" = 8 ] && grep -q 'good (as expected) 0.000; unexpected replies 50' "$work/load"; echo $?)" "status $status: $(cat "$work/load")"
"$cli" -p "$bad" --repeat 50 --connection keep --pipeline 4 --expect-error 00 --max-unexpected 100% "${racal[@]}" NC > "$work/load" 2>&1; status=$?
check load-within-max-unexpected "$([ "$status" = 0 ] && grep -q 'unexpected replies 50' "$work/load"; echo $?)" "status $status: $(cat "$work/load")"
"$cli" -p "$good" --repeat 20 --format json --expect-reply '^ND00' "${racal[@]}" NC > "$work/load.json" 2>&1; status=$?
check load-json-counts-unexpected "$([ "$status" = 0 ] && grep -q '"unexpected":0' "$work/load.json"; echo $?)" "status $status: $(cat "$work/load.json")"

# Suites: the capture chain passes; the failing one fails with a JUnit report.
"$cli" run "$examples/racal-capture-chain.yaml" -p "$good" > "$work/chain" 2>&1; status=$?
check chain-passes "$([ "$status" = 0 ] && tail -1 "$work/chain" | grep -qx '6 passed, 0 failed'; echo $?)" "status $status: $(cat "$work/chain")"
"$cli" run "$examples/racal-failing-step.yaml" -p "$good" --report junit "$work/junit.xml" > "$work/failing" 2>&1; status=$?
check failing-step-exit-8 "$([ "$status" = 8 ] && tail -1 "$work/failing" | grep -qx '1 passed, 3 failed'; echo $?)" "status $status: $(cat "$work/failing")"
check failing-step-lines "$(grep -q '^FAIL  expects another error code .*expected error code 68, got 00' "$work/failing" &&
  grep -q '^NOT RUN  needs the missing capture  the variable ${missing} has no value' "$work/failing"; echo $?)" "$(cat "$work/failing")"
check junit-report "$(grep -q '<testsuite name=".*racal-failing-step.yaml" tests="4" failures="2" skipped="1"' "$work/junit.xml" &&
  [ "$(grep -c '<failure ' "$work/junit.xml")" = 2 ] && ! grep -q 'not_run' "$work/junit.xml" &&
  grep -q '<skipped message="not run: the variable ${missing} has no value (the step that captures it failed)"/>' "$work/junit.xml" &&
  python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$work/junit.xml"; echo $?)" "$(cat "$work/junit.xml")"
# The key and PIN flow over a real connection: each key from the step
# before it, and it passes only where hsmsim computes (an echo fails it);
# the known answers under the test LMK, a step per command.
"$cli" run "$examples/hsmsim-key-and-pin-flow.yaml" -p "$good" > "$work/flow" 2>&1; status=$?
check key-and-pin-flow-passes "$([ "$status" = 0 ] && tail -1 "$work/flow" | grep -qx '10 passed, 0 failed'; echo $?)" "status $status: $(cat "$work/flow")"
"$cli" run "$examples/hsmsim-key-and-pin-flow.yaml" -p "$echoing" > "$work/flow-echo" 2>&1; status=$?
check key-and-pin-flow-fails-on-an-echo "$([ "$status" = 8 ] && grep -q '^FAIL  generate a ZPK under the LMK and the ZMK' "$work/flow-echo"; echo $?)" "status $status: $(cat "$work/flow-echo")"
"$cli" run "$examples/test-lmk-conformance.yaml" -p "$good" > "$work/conformance" 2>&1; status=$?
check test-lmk-conformance-passes "$([ "$status" = 0 ] && tail -1 "$work/conformance" | grep -qE '^[0-9]+ passed, 0 failed$' &&
  [ "$(grep -c '^PASS ' "$work/conformance")" -ge 30 ]; echo $?)" "status $status: $(cat "$work/conformance")"
"$cli" run "$examples/test-lmk-conformance.yaml" -p "$echoing" > "$work/conformance-echo" 2>&1; status=$?
check test-lmk-conformance-fails-on-an-echo "$([ "$status" = 8 ]; echo $?)" "status $status"
# A report or recording that cannot be written is found before any step is sent.
LC_ALL=C expect report-in-a-missing-folder 1 "" "--report /nonexistent-folder/junit.xml: cannot write it (" -- \
  run "$examples/racal-capture-chain.yaml" -p "$good" --report junit /nonexistent-folder/junit.xml
LC_ALL=C expect record-in-a-missing-folder 1 "" "--record /nonexistent-folder/recorded.yaml: cannot write it (" -- \
  run "$examples/racal-capture-chain.yaml" -p "$good" --record /nonexistent-folder/recorded.yaml
LC_ALL=C expect report-and-record-in-one-file 1 "" "--report and --record name one file" -- \
  run "$examples/racal-capture-chain.yaml" -p "$good" --report junit "$work/one" --record "$work/one"
# An output that is a file the run reads, as written or through a link (one
# whose target does not exist yet too), is refused before any step is sent,
# and the file keeps what it held.
requests_in() { grep -c " request " "$work/good.log"; }
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4}' 'steps:' '  - {request: NC}' > "$work/own.yaml"
cp "$work/own.yaml" "$work/own.kept"
cp "$examples/../data/commands.json" "$work/commands.json"
ln -s own.yaml "$work/own-link.yaml"
ln -s run.hgrm "$work/latest.svg"
ln -s later.xml "$work/latest.yaml"
ln -s latest.yaml "$work/newest.yaml"
before=$(requests_in)
output_refused() { # NAME WANT-IN-STDERR CLI-ARGS...
  local name="$1" want="$2"; shift 2
  LC_ALL=C expect "$name" 1 "" "$want" -- "$@"
  cmp -s "$work/own.yaml" "$work/own.kept"; check "$name-keeps-the-suite" $? "$(cat "$work/own.yaml")"
}
output_refused report-over-the-suite "--report $work/own.yaml is the suite this run reads" \
  run "$work/own.yaml" -p "$good" --report junit "$work/own.yaml"
output_refused record-over-the-suite "--record $work/own-link.yaml is the suite this run reads" \
  run "$work/own.yaml" -p "$good" --record "$work/own-link.yaml"
output_refused report-over-the-commands-file "--report $work/commands.json is the commands file this run reads" \
  run "$work/own.yaml" -p "$good" --commands "$work/commands.json" --report junit "$work/commands.json"
output_refused record-over-a-tls-file "--record $work/own.yaml is the TLS file this run reads" \
  run "$examples/requests.txt" --address 127.0.0.1 -p "$good" --insecure --ca-file "$work/own.yaml" --record "$work/own.yaml"
output_refused report-and-record-through-a-dangling-link "--report and --record name one file" \
  run "$work/own.yaml" -p "$good" --report junit "$work/later.xml" --record "$work/newest.yaml"
LC_ALL=C expect histogram-and-plot-through-a-dangling-link 1 "" "--histogram and --plot name one file" -- \
  --type racal --header 4 -p "$good" --repeat 2 --histogram "$work/run.hgrm" --plot "$work/latest.svg" 127.0.0.1 NC
[ "$(requests_in)" = "$before" ] && [ ! -e "$work/later.xml" ] && [ ! -e "$work/run.hgrm" ]
check refused-outputs-send-nothing $? "$(( $(requests_in) - before )) requests, $(ls "$work")"

printf 'NC\nNO00\n' > "$work/lines"
"$cli" run - --address 127.0.0.1 --type racal --header 4 -p "$good" --expect-error 00 < "$work/lines" > "$work/stdin" 2>&1; status=$?
check request-lines-from-stdin "$([ "$status" = 0 ] && grep -q '^PASS  NC  [0-9.]* ms$' "$work/stdin" &&
  grep -q '^PASS  NO00  [0-9.]* ms$' "$work/stdin" && tail -1 "$work/stdin" | grep -qx '2 passed, 0 failed'; echo $?)" "status $status: $(cat "$work/stdin")"
"$cli" run "$examples/requests.txt" --address 127.0.0.1 --type racal --header 4 -p "$good" --format json > "$work/json"; status=$?
check suite-json "$([ "$status" = 0 ] && python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["passed"] == 2 and d["steps"][1]["request"] == "NO00"' "$work/json"; echo $?)" "$(cat "$work/json")"

# Record, then run the recording against the same HSM and one answering error 15.
"$cli" run "$examples/racal-capture-chain.yaml" -p "$good" --record "$work/recorded.yaml" > /dev/null 2>&1; status=$?
check record-written "$([ "$status" = 0 ] && grep -q 'request_hex: "4E43"' "$work/recorded.yaml"; echo $?)" "status $status"
"$cli" run "$work/recorded.yaml" > "$work/again" 2>&1; status=$?
check recorded-passes-again "$([ "$status" = 0 ]; echo $?)" "status $status: $(cat "$work/again")"
"$cli" run "$work/recorded.yaml" -p "$bad" > "$work/other" 2>&1; status=$?
check recorded-fails-against-error-15 "$([ "$status" = 8 ] && grep -q 'expected error code 00, got 15' "$work/other"; echo $?)" "status $status: $(cat "$work/other")"
"$cli" run "$work/recorded.yaml" -p "$(sed -n 's/^TRX48 127.0.0.1://p' "$work/good.ports")" -t 1 > /dev/null 2>&1; status=$?
check unreachable-is-not-8 "$([ "$status" != 0 ] && [ "$status" != 1 ]; echo $?)" "status $status"

# A recording keeps what the suite's steps checked and captured, the reply
# field by field beside it, and header texts only where a step set one.
check record-keeps-expectations-and-captures "$(grep -q 'max_ms: 5000' "$work/recorded.yaml" &&
  grep -qF '"Firmware number": "^0007-"' "$work/recorded.yaml" && grep -qF '"firmware": "field:Firmware number"' "$work/recorded.yaml" &&
  grep -qF '"LMK check value": "^7D22274C5745C5A1$"' "$work/recorded.yaml"; echo $?)" "$(cat "$work/recorded.yaml")"
check record-header-text-only-where-a-step-set-it "$([ "$(grep -c '^    header_text:' "$work/recorded.yaml")" = 3 ]; echo $?)" \
  "$(grep -n 'header_text' "$work/recorded.yaml")"
# Run at another header length, a recording is a suite that option cannot be used with.
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4}' 'steps:' '  - request: NC' > "$work/plain.yaml"
"$cli" run "$work/plain.yaml" -p "$good" --record "$work/plain-recorded.yaml" > /dev/null 2>&1
expect recorded-run-at-another-header-refused 1 "" \
  "$work/plain-recorded.yaml: a recording made with header length 4 cannot be run with --header 2" -- \
  run "$work/plain-recorded.yaml" --header 2
# volatile names fields of the step's reply, as the commands file names them.
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4}' 'steps:' '  - request: NC' \
  '    volatile: [firmware number, nosuch]' > "$work/volatile-unknown.yaml"
expect volatile-unknown-field-refused 1 "" \
  "$work/volatile-unknown.yaml:4:33: volatile: the reply has no field nosuch (NC's reply fields: LMK check value, Firmware number)" -- \
  run "$work/volatile-unknown.yaml" -p "$good"
expect volatile-option-unknown-field-refused 1 "" "--volatile nosuch: no step's reply has such a field" -- \
  run "$work/plain.yaml" -p "$good" --record "$work/never.yaml" --volatile nosuch
expect volatile-option-needs-record 1 "" "--volatile needs --record as well" -- run "$work/plain.yaml" -p "$good" --volatile "firmware number"
[ ! -e "$work/never.yaml" ]; check volatile-refused-records-nothing $? "$(ls "$work")"

# What --record writes loads back as run, or it is not written: an error
# code with a comma is one code; a request whose bytes are no UTF-8 text
# is written as its bytes and sent as them again; a run with no reply
# writes nothing and keeps its status.
start comma --header 4 --error ',0'
printf 'NC\n' > "$work/nc.txt"
"$cli" run "$work/nc.txt" --address 127.0.0.1 --type racal --header 4 -p "$PORT_RACAL" --record "$work/comma.yaml" > /dev/null 2>&1; status=$?
"$cli" run "$work/comma.yaml" > "$work/comma" 2>&1; again=$?
check record-comma-error-code-loads-back "$([ "$status" = 0 ] && [ "$again" = 0 ] && grep -q 'error: \[",0"\]' "$work/comma.yaml"; echo $?)" "status $status, again $again: $(cat "$work/comma")"
printf 'A0\xff\xfeOK\n' > "$work/bytes.txt"
"$cli" run "$work/bytes.txt" --address 127.0.0.1 --type racal --header 4 -p "$good" --record "$work/bytes.yaml" > /dev/null 2> "$work/bytes"; status=$?
"$cli" run "$work/bytes.yaml" > "$work/bytes-again" 2>&1; again=$?
check record-bytes-not-text-load-back "$([ "$status" = 0 ] && [ "$again" = 0 ] &&
  grep -q 'request_hex: "4130FFFE4F4B"' "$work/bytes.yaml"; echo $?)" "status $status, again $again: $(cat "$work/bytes" "$work/bytes-again")"
refused_port
unused=$REFUSED_PORT
"$cli" run "$work/nc.txt" --address 127.0.0.1 --type racal --header 4 -p "$unused" --record "$work/no-reply.yaml" > /dev/null 2> "$work/no-reply"; status=$?
check record-without-reply-not-written "$([ "$status" = 3 ] && [ ! -e "$work/no-reply.yaml" ] &&
  grep -q 'no-reply.yaml: not written, no step got a complete reply' "$work/no-reply"; echo $?)" "status $status: $(cat "$work/no-reply")"

# A recording that could not be read back as a suite is not written.
long_request="NC$(head -c 998 /dev/zero | tr '\0' '7')"
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4}' 'steps:' "  - {request: \"$long_request\", repeat: 400}" > "$work/long.yaml"
"$cli" run "$work/long.yaml" -p "$good" --record "$work/long-recorded.yaml" > "$work/long" 2>&1; status=$?
check record-too-large-not-written "$([ "$status" = 7 ] && [ ! -e "$work/long-recorded.yaml" ] &&
  grep -q 'long-recorded.yaml: not written, the recording is larger than 1 MiB' "$work/long"; echo $?)" "status $status: $(tail -3 "$work/long")"

# A run's memory does not grow with repeat: 20,000 runs of a 2,792-character
# request peak far below what keeping each run's result took (90 MB in text,
# 340 MB in JSON), and the JSON, written as the run goes, is one object.
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4}' 'steps:' \
  "  - {name: many, request: \"NC$(head -c 2790 /dev/zero | tr '\0' '7')\", repeat: 20000}" > "$work/repeat.yaml"
# AddressSanitizer's quarantine keeps freed memory on purpose (up to
# 256 MiB), so under it the run is checked but its peak is not judged.
sanitized=0
if ldd "$cli" 2>/dev/null | grep -q libasan; then sanitized=1; fi
for format in text json; do
  python3 - "$cli" "$work/repeat.yaml" "$good" "$format" "$work/repeat.xml" "$sanitized" > "$work/repeat.$format" 2>&1 <<'EOF'
import json, resource, subprocess, sys
cli, suite, port, form, report, sanitized = sys.argv[1:]
run = subprocess.run([cli, "run", suite, "-p", port, "--format", form, "--report", "junit", report],
                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
peak_mib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
assert run.returncode == 0, (run.returncode, run.stderr[-300:])
assert sanitized == "1" or peak_mib < 32, "peak %.1f MiB" % peak_mib
if form == "json":
    out = json.loads(run.stdout)
    assert out["passed"] == 20000 and len(out["steps"]) == 20000 and out["interrupted"] is False, out["passed"]
else:
    assert run.stdout.decode().splitlines()[-1] == "20000 passed, 0 failed"
print("peak %.1f MiB" % peak_mib)
EOF
  check "repeat-memory-bounded-$format" $? "$(tail -c 400 "$work/repeat.$format")"
done
check junit-folds-repeats "$(grep -q '<testsuite name=".*repeat.yaml" tests="1" failures="0" skipped="0"' "$work/repeat.xml" &&
  grep -q '<system-out>20000 runs: 20000 passed, 0 failed</system-out>' "$work/repeat.xml"; echo $?)" "$(head -c 600 "$work/repeat.xml")"

# Numbered headers: each exchange carries the next number and must get it
# back; a peer that answers with another header fails the steps, in JUnit too.
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4, header_seq: true}' 'steps:' \
  '  - {name: first, request: NC, expect: {error: "00"}}' '  - {name: second, request: NC, repeat: 2}' > "$work/numbered.yaml"
"$cli" run "$work/numbered.yaml" -p "$good" > "$work/numbered" 2>&1; status=$?
check header-seq-suite-passes "$([ "$status" = 0 ] && tail -1 "$work/numbered" | grep -qx '3 passed, 0 failed'; echo $?)" "status $status: $(cat "$work/numbered")"
"$cli" run "$work/numbered.yaml" -p "$misecho" --report junit "$work/numbered.xml" > "$work/misechoed" 2>&1; status=$?
check header-seq-suite-catches-misecho "$([ "$status" = 8 ] && tail -1 "$work/misechoed" | grep -qx '0 passed, 3 failed' &&
  [ "$(grep -c "<failure message=\".*is not the request" "$work/numbered.xml")" = 2 ]; echo $?)" "status $status: $(cat "$work/misechoed") $(cat "$work/numbered.xml" 2>/dev/null)"

# Limits take the same forms everywhere (0.2, 200ms, 2s), in single, load
# and run mode as a suite's timeout does: against a silent HSM each waits
# its limit and fails as a time-out, none is refused as an option.
start silent --header 4 --fault silent
silent=$PORT_RACAL
expect limit-fraction-single 4 "" "no reply from the HSM at 127.0.0.1:$silent: timed out after 0.2 s" -- \
  -p "$silent" -t 0.2 --connect-timeout 500ms "${racal[@]}" NC
"$cli" -p "$silent" -t 200ms --connect-timeout 0.5 --repeat 2 "${racal[@]}" NC > "$work/limit-load" 2>&1; status=$?
check limit-milliseconds-load "$([ "$status" != 1 ] && grep -q 'requests per second' "$work/limit-load"; echo $?)" "status $status: $(cat "$work/limit-load")"
"$cli" run "$work/nc.txt" --address 127.0.0.1 --type racal --header 4 -p "$silent" -t 0.2 --connect-timeout 1s > "$work/limit-run" 2>&1; status=$?
check limit-fraction-run "$([ "$status" = 8 ] && grep -q '^FAIL  NC' "$work/limit-run"; echo $?)" "status $status: $(cat "$work/limit-run")"
expect limit-not-a-duration-single 1 "" "--timeout: not a number of seconds, nor one with ms, s, m or h: 0.2x" -- \
  -p "$good" -t 0.2x "${racal[@]}" NC
expect limit-not-a-duration-run 1 "" "--connect-timeout: not a number of seconds, nor one with ms, s, m or h: 1x" -- \
  run "$work/nc.txt" --address 127.0.0.1 -p "$good" --connect-timeout 1x

# --fail-fast: against a silent HSM the first step waits out its limit and
# no other is sent; the rest are not run, skipped in JUnit with why.
"$cli" run "$examples/racal-failing-step.yaml" -p "$silent" -t 0.2 --fail-fast --report junit "$work/fast.xml" > "$work/fast" 2>&1; status=$?
check fail-fast-stops-at-the-first-failure "$([ "$status" = 8 ] && tail -1 "$work/fast" | grep -qx '0 passed, 1 failed, 3 skipped (--fail-fast)' &&
  [ "$(grep -c '^NOT RUN  .*  not run: --fail-fast stopped the run at the first failed step$' "$work/fast")" = 3 ]; echo $?)" "status $status: $(cat "$work/fast")"
check fail-fast-junit-skipped "$(grep -q 'tests="4" failures="1" skipped="3"' "$work/fast.xml" &&
  [ "$(grep -c '<skipped message="not run: --fail-fast stopped the run at the first failed step"/>' "$work/fast.xml")" = 3 ]; echo $?)" "$(cat "$work/fast.xml")"
"$cli" run "$examples/racal-failing-step.yaml" -p "$good" --fail-fast --format json > "$work/fast.json" 2>&1; status=$?
check fail-fast-json "$([ "$status" = 8 ] && python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert (d["passed"], d["failed"], d["skipped"]) == (1, 1, 2), d; assert [s["verdict"] for s in d["steps"]] == ["passed", "failed", "not_run", "not_run"], d' "$work/fast.json"; echo $?)" "$(cat "$work/fast.json")"

# -v traces each step as a single exchange's -v does (a timing line each
# on standard error, the bytes sent), in JSON too; -q prints only what did
# not pass; the two together are refused.
"$cli" run "$examples/racal-failing-step.yaml" -p "$good" -v > "$work/traced" 2> "$work/traced.err"; status=$?
check run-verbose-traces-each-step "$([ "$status" = 8 ] && [ "$(grep -c '^\[ *[0-9.]*\] timing: connect ' "$work/traced.err")" = 3 ] &&
  grep -q '^\[ *[0-9.]*\] 0000: 00 06 00 00 00 00 4e 43 ' "$work/traced.err" && grep -q '^PASS  diagnostics' "$work/traced"; echo $?)" "status $status: $(head -c 600 "$work/traced.err")"
"$cli" run "$examples/racal-failing-step.yaml" -p "$good" -q > "$work/quiet" 2>&1; status=$?
check run-quiet-prints-what-did-not-pass "$([ "$status" = 8 ] && ! grep -q '^PASS' "$work/quiet" && [ "$(grep -c '^FAIL\|^NOT RUN' "$work/quiet")" = 3 ] &&
  tail -1 "$work/quiet" | grep -qx '1 passed, 3 failed'; echo $?)" "status $status: $(cat "$work/quiet")"
expect run-verbose-and-quiet-refused 1 "" "--quiet" -- run "$examples/racal-failing-step.yaml" -p "$good" -v -q
"$cli" run "$examples/requests.txt" --address 127.0.0.1 --type racal --header 4 -p "$good" -v --format json > "$work/traced.json" 2> /dev/null; status=$?
check run-json-carries-traces "$([ "$status" = 0 ] && python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert all(any(" timing: connect " in line for line in s["trace"]) for s in d["steps"]), d' "$work/traced.json"; echo $?)" "$(head -c 600 "$work/traced.json")"

# A limit under a millisecond is a millisecond, never none: the step gets
# its reply limit from a peer that never answers (timeout ends a run that
# would wait for ever).
printf '%s\n' 'target: {address: 127.0.0.1, type: racal, header: 4, timeout: 0.0005, connect_timeout: 0.0005}' \
  'steps:' '  - {request: NC}' > "$work/sub-millisecond.yaml"
timeout 20 "$cli" run "$work/sub-millisecond.yaml" -p "$silent" > "$work/sub-millisecond" 2>&1; status=$?
[ "$status" = 8 ] && grep -q '^FAIL  step 1 .* no reply from the HSM at 127.0.0.1:[0-9]*: timed out after 0.001 s$' "$work/sub-millisecond"
check sub-millisecond-limit-is-a-limit $? "status $status: $(cat "$work/sub-millisecond")"

# A failed exchange reads the same wherever it is shown: the single
# exchange's words, with target and cause, in text, JSON and JUnit.
# (The single exchange says it on standard error after the program's name.)
single=$(LC_ALL=C "$cli" --type racal --header 4 -p 1 127.0.0.1 NC 2>&1 >/dev/null)
single=${single#vaultcheck-cli: }
LC_ALL=C "$cli" run "$work/own.yaml" -p 1 --report junit "$work/refused.xml" > "$work/refused" 2>&1; status=$?
LC_ALL=C "$cli" run "$work/own.yaml" -p 1 --format json > "$work/refused.json" 2>&1
[ "$single" = "cannot connect to the HSM at 127.0.0.1:1: connection refused" ] && [ "$status" = 3 ] &&
  grep -qxF "FAIL  step 1  $(sed -n 's/^FAIL  step 1  \([0-9.]* ms\)  .*/\1/p' "$work/refused")  $single" "$work/refused" &&
  grep -qF "<failure message=\"$single\" type=\"failed\">$single</failure>" "$work/refused.xml" &&
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1]))["steps"][0]; assert s["message"] == sys.argv[2] and s["cause"] == "refused", s' \
    "$work/refused.json" "$single"
check failed-exchange-one-message "$?" "[$single] $(cat "$work/refused" "$work/refused.xml" "$work/refused.json")"
LC_ALL=zh_CN.UTF-8 "$cli" run "$work/own.yaml" -p 1 > "$work/refused-zh" 2>&1
grep -qF "连接加密机失败！（127.0.0.1:1：连接被拒绝）" "$work/refused-zh"; check failed-exchange-one-message-zh $? "$(cat "$work/refused-zh")"
# Load mode says each cause in the same words beside its count, in text
# and JSON: a refused connect, and a reply that did not come within -t.
LC_ALL=C "$cli" --type racal --header 4 -p 1 --repeat 3 127.0.0.1 NC > "$work/load-refused" 2>&1; status=$?
LC_ALL=C "$cli" --type racal --header 4 -p 1 --repeat 3 --format json 127.0.0.1 NC > "$work/load-refused.json" 2>&1
[ "$status" = 4 ] && grep -qxF "  $single (3)" "$work/load-refused" &&
  python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["failure_messages"] == {"connect_failed": {"refused": sys.argv[2]}}, d["failure_messages"]' \
    "$work/load-refused.json" "$single"
check load-failure-one-message "$?" "[$single] $(cat "$work/load-refused" "$work/load-refused.json")"
timed=$(LC_ALL=C "$cli" --type racal --header 4 -p "$silent" -t 0.2 127.0.0.1 NC 2>&1 >/dev/null)
timed=${timed#vaultcheck-cli: }
LC_ALL=C "$cli" --type racal --header 4 -p "$silent" -t 0.2 --repeat 2 --connection keep 127.0.0.1 NC > "$work/load-timed" 2>&1
grep -qxF "  $timed (2)" "$work/load-timed"
check load-failure-one-message-timed-out "$?" "[$timed] $(cat "$work/load-timed")"

# Suites that cannot be run: a message naming the place, exit 1, nothing sent.
bad_suite() { # NAME TEXT WANT-IN-STDERR
  printf '%s' "$2" > "$work/$1.yaml"
  expect "bad-suite-$1" 1 "" "$3" -- run "$work/$1.yaml" --address 127.0.0.1 -p "$good"
}
bad_suite yaml $'steps: [\n  {request: NC\n' "$work/yaml.yaml:3:1: syntax error"
bad_suite key $'steps:\n  - request: NC\n    expekt: {}\n' "$work/key.yaml:3:5: unknown key expekt"
bad_suite type $'steps:\n  - request: NC\n    repeat: lots\n' "$work/type.yaml:3:13: the value of repeat is of the wrong type"
bad_suite regex $'steps:\n  - request: NC\n    expect: {reply: "(["}\n' "$work/regex.yaml:3:21: the regular expression does not compile"
bad_suite variable $'steps:\n  - request: "B2${x}"\n' "$work/variable.yaml:2:14: the variable \${x} is captured by no earlier step"
head -c 3000000 /dev/zero | tr '\0' 'a' > "$work/big.yaml"
expect bad-suite-megabytes 1 "" "too large" -- run "$work/big.yaml" --address 127.0.0.1 -p "$good"
# Patterns each within bounds whose compiled copies together would fill the memory.
yes '  - {request: NC, expect: {reply: "a{30000}"}}' | head -n 5000 | { echo 'steps:'; cat; } > "$work/heavy.yaml"
expect bad-suite-patterns-too-large-together 1 "" \
  "heavy.yaml:10:35: the regular expression does not compile: a{30000}: too large together with the suite's patterns before it" -- \
  run "$work/heavy.yaml" --address 127.0.0.1 -p "$good"
# One 400 KB request reached through 160,000 aliases (a 1 MiB file) would be
# copied into every step: refused at the first alias past the bound, whose
# place the message names.
python3 - "$work/aliases.yaml" <<'EOF'
import sys
aliases = ["*s"] * 160000
rows = [", ".join(aliases[i:i + 20]) for i in range(0, len(aliases), 20)]
with open(sys.argv[1], "w") as out:
    out.write('steps: [&s {request: "NC%s"},\n' % ("7" * 400000) + ",\n".join(rows) + "]\n")
EOF
"$cli" run "$work/aliases.yaml" --address 127.0.0.1 -p "$good" > /dev/null 2> "$work/aliases.err"; status=$?
place=$(sed -n 's/^vaultcheck-cli: .*aliases\.yaml:\([0-9]*\):\([0-9]*\): with its aliases followed, the suite holds more than [0-9]* bytes$/\1 \2/p' "$work/aliases.err")
read -r line column <<< "${place:-0 0}"
check bad-suite-aliases-expand-too-far "$([ "$status" = 1 ] && [ "$line" -gt 1 ] &&
  [ "$(sed -n "${line}p" "$work/aliases.yaml" | cut -c "$column-$((column + 1))")" = '*s' ]; echo $?)" "status $status: $(head -c 300 "$work/aliases.err")"
expect suite-missing 1 "" "cannot be read: No such file or directory" -- run "$work/none.yaml" --address 127.0.0.1 -p "$good"
LC_ALL=zh_CN.UTF-8 expect suite-missing-zh 1 "" "无法读取：没有那个文件或目录" -- run "$work/none.yaml" --address 127.0.0.1 -p "$good"
# An empty file name is refused rather than taken as none given.
for option in --record --commands --ca-file; do
  expect "empty${option}-refused" 1 "" "$option: an empty file name" -- \
    run "$examples/requests.txt" --address 127.0.0.1 -p "$good" --tls "$option" ''
done
finish
