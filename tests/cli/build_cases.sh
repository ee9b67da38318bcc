# Requests built from their fields by the shipped commands file: vaultcheck-cli
# build, --command with --field in single and load mode, and each refusal
# naming its field. Sourced after harness.sh with an hsmsim started.
tpk=19F8A1683BBE938D
zpk=U29FDACEC7F536C99737825734769D930
ca_typed="CA${tpk}${zpk}129EA22188B74427CF0101000123456789"
ca_fields=(TPK=$tpk ZPK=$zpk "maximum PIN length=12" pin_block=9EA22188B74427CF source-format=01 DESTINATION_FORMAT=01 "account number=000123456789")

expect build-ca 0 "$ca_typed" "" -- build CA "${ca_fields[@]}"
expect build-echo-counts-its-data 0 "B20005HELLO" "" -- build B2 data=HELLO
expect build-a0-export-mode 0 "A01001U${zpk}X" "" -- build A0 mode=1 "key type=001" "key scheme LMK=U" zmk=$zpk key_scheme_zmk=X
expect build-missing-field 1 "" "account number: required, and not given" -- build CA "${ca_fields[@]:0:6}"
expect build-unknown-field 1 "" "PIN blok: command CA has no such field" -- build CA "${ca_fields[@]}" "PIN blok=1"
expect build-wrong-kind 1 "" "PIN block: must be 16 hex digits" -- build CA "${ca_fields[@]/pin_block=9EA22188B74427CF/pin_block=9EA22188B74427CG}"
expect build-wrong-length 1 "" "account number: must be 12 digits, and has 11 characters" -- build CA "${ca_fields[@]/account number=000123456789/account number=00012345678}"
expect build-key-form 1 "" "ZPK: not a key in one of the key forms" -- build CA "${ca_fields[@]/ZPK=$zpk/ZPK=Q$tpk}"
expect build-not-applicable 1 "" "ZMK: not part of this request (only when mode is 1)" -- build A0 mode=0 "key type=001" "key scheme LMK=U" ZMK=$zpk
expect build-not-name-value 1 "" "TPK: a field is written NAME=VALUE" -- build CA TPK
expect build-unknown-command 1 "" "ZZ: not a command of the commands file" -- build ZZ
LC_ALL=zh_CN.UTF-8 "$cli" build CA "${ca_fields[@]:0:6}" 2>"$work/err" >/dev/null; status=$?
[ "$status" = 1 ] && grep -qF "account number：必填字段，未给出" "$work/err"
check build-refusal-in-chinese $? "status $status: $(cat "$work/err")"

"$cli" build CA "${ca_fields[@]}" --format json >"$work/out" 2>&1
grep -qF "\"request\": \"$ca_typed\"" "$work/out" && grep -qF '"name": "maximum PIN length"' "$work/out"
check build-json $? "$(cat "$work/out")"
"$cli" build --list >"$work/out" 2>&1
grep -qxF "CA  Translate a PIN from TPK to ZPK" "$work/out" && grep -qF "M0  Encrypt a data block  (no request layout)" "$work/out"
check build-list $? "$(cat "$work/out")"
"$cli" build A0 --help-fields >"$work/out" 2>&1
grep -qE "^  ZMK +a key: 16 hex digits.*; only when mode is 1$" "$work/out" && grep -qE "^  key scheme LMK +1 characters; one of: Z, U, T, X, Y$" "$work/out"
check build-help-fields $? "$(cat "$work/out")"

# Built and sent in one step: the same reply as the request typed by hand.
typed=$("$cli" --type racal --port "$PORT_RACAL" 127.0.0.1 "$ca_typed" 2>&1)
expect send-by-fields 0 "$typed" "" -- --type racal --port "$PORT_RACAL" --command CA $(printf -- '--field %q ' "${ca_fields[@]:0:2}") \
  --field "maximum PIN length=12" --field pin_block=9EA22188B74427CF --field source-format=01 --field DESTINATION_FORMAT=01 \
  --field "account number=000123456789" 127.0.0.1
expect send-by-fields-refused 1 "" "account number: required, and not given" -- --type racal --port "$PORT_RACAL" --command CA \
  --field TPK=$tpk --field ZPK=$zpk --field "maximum PIN length=12" --field pin_block=9EA22188B74427CF --field source-format=01 \
  --field destination_format=01 127.0.0.1
expect send-by-fields-not-racal 1 "" "--command: only with --type racal" -- --port "$PORT_TRX48" --command NC 127.0.0.1
expect send-by-fields-and-request 1 "" "REQUEST cannot go with --command" -- --type racal --port "$PORT_RACAL" --command NC 127.0.0.1 NC
"$cli" --type racal --port "$PORT_RACAL" --repeat 3 --command B2 --field data=HELLO 127.0.0.1 >"$work/out" 2>&1; status=$?
[ "$status" = 0 ] && grep -qF "error codes: 00 3" "$work/out"
check load-by-fields $? "status $status: $(cat "$work/out")"
expect load-by-fields-refused 1 "" "data: required, and not given" -- --type racal --port "$PORT_RACAL" --repeat 3 --command B2 127.0.0.1
