#!/usr/bin/env bash
# vaultcheck-cli calc from the shell: each calculator on the worked
# examples (the result alone on stdout), keys from @FILE and standard
# input, JSON that names the inputs and leaves the secrets out, and
# refusals that name the field, exit 1 and print nothing on stdout.
# calc.sh VAULTCHECK_CLI
set -uo pipefail
cli="$1"; hsmsim=""
here="$(dirname "$0")"
source "$here/harness.sh"

pan=4000001234567899
zpk=3B8A5D7C1F2F40916B5B4C3D2F1F0B97
zmk=5E7A1C3B2C4F6B8A9D0D1F2F3B4A5D6D
pvk=0123456789ABCDEFFEDCBA9876543210
block_b=B0080P0TE00E000094B420079CC80BA3461F86FE26EFC4A3B8E4FA4C5F5341176EED7B727B8A248E

# The worked examples, a calculator a row.
expect kcv-tdes 0 2A55833796943A80 "" -- calc kcv $zpk
expect kcv-single-6 0 62FDAD "" -- calc kcv --length 6 2A3B4C5D6E7F8091
expect kcv-aes-ecb 0 66E94B "" -- calc kcv --aes --method ecb 00000000000000000000000000000000
expect pinblock-clear 0 044711FEDCBA9876 "" -- calc pinblock encode --format 01 --pin 4711 --pan $pan
expect pinblock-under-zpk 0 00C0F97D9F3CE0B3 "" -- calc pinblock encode --format 01 --pin 4711 --pan $pan --key $zpk
expect pinblock-decode 0 4711 "" -- calc pinblock decode --format 01 --pan $pan --key 2A3B4C5D6E7F8091 9EA22188B74427CF
expect pinblock-format-4 0 1234 "" -- calc pinblock decode --format 48 --pan 1234567890123456789 \
  --key 00112233445566778899AABBCCDDEEFF 28B41FDDD29B743E93124BD8E32D921E
expect pvv 0 4780 "" -- calc pvv --pvk $pvk --pan $pan --pin 4711 --pvki 1
expect cvv 0 561 "" -- calc cvv --cvk $pvk --pan 4123456789012345 --expiry 8701 --service-code 101
expect mac-retail 0 D4E638D4 "" -- calc mac --key 1F2F3D4C5B6B79890113233445576779 --algorithm 3 --padding 2 \
  --text "The quick brown fox jumps over the lazy dog"
expect mac-retail-16 0 D4E638D4044ADA73 "" -- calc mac --key 1F2F3D4C5B6B79890113233445576779 --algorithm 3 \
  --padding 2 --length 16 --text "The quick brown fox jumps over the lazy dog"
expect lmk-encrypt 0 U29FDACEC7F536C99737825734769D930 "" -- calc lmk encrypt --key-type 001 --scheme U $zpk
expect lmk-encrypt-single 0 19F8A1683BBE938D "" -- calc lmk encrypt --key-type 002 --scheme Z 2A3B4C5D6E7F8091
expect lmk-decrypt 0 10233245546776898976675445322310 "" -- calc lmk decrypt --key-type 402 U7059BACE353092F30AAAD2CED88F341B
expect zmk-encrypt 0 X584603A837758C70BD87EC4A998AF81C "" -- calc zmk encrypt --zmk $zmk --scheme X $zpk
expect zmk-decrypt 0 $zpk "" -- calc zmk decrypt --zmk $zmk UC77503747911CBF9B5936AED5DACD9FC
expect offset-and-back 0 2196FFFFFFFF "" -- calc offset --pvk 0123456789ABCDEF --pan $pan --pin 4711 \
  --validation-data 1234567N --decimalisation 0123456789012345
expect natural-pin-with-offset 0 4711 "" -- calc natural-pin --pvk 0123456789ABCDEF --pan $pan \
  --validation-data 1234567N --decimalisation 0123456789012345 --offset 2196FFFFFFFF
expect tr31-unwrap 0 "3F419E1CB7079442AA37474C2EFBF8B8
version: B
length: 80
key_usage: P0
algorithm: T
mode_of_use: E
key_version: 00
exportability: E" "" -- calc tr31 unwrap --kbpk DD7515F2BFC17F85CE48F3CA25CB21F6 $block_b

# Keys from a file and from standard input.
printf '%s\n' $zmk > "$work/zmk"
expect key-from-file 0 UC77503747911CBF9B5936AED5DACD9FC "" -- calc zmk encrypt --zmk "@$work/zmk" --scheme U $zpk
STDIN_FILE="$work/zmk" expect key-from-stdin 0 UC77503747911CBF9B5936AED5DACD9FC "" -- calc zmk encrypt --zmk - --scheme U $zpk
STDIN_FILE="$work/zmk" expect two-from-stdin 1 "" "only one option can read standard input" -- \
  calc zmk encrypt --zmk - --scheme U -

# A wrapped block opens again, with the header's optional blocks.
wrapped=$("$cli" calc tr31 wrap --kbpk $pvk --header B0000P0TE00E0100KS0C01234567 $zpk)
got=$("$cli" calc tr31 unwrap --kbpk $pvk "$wrapped" | head -n 1)
check tr31-wrap-then-unwrap "$([ "$got" = "$zpk" ]; echo $?)" "got [$got] from [$wrapped]"
got=$("$cli" calc tr31 unwrap --kbpk $pvk "$wrapped" | grep optional_block)
check tr31-optional-block-named "$([ "$got" = "optional_block: KS 01234567" ]; echo $?)" "got [$got]"

# JSON: the inputs that are not secret, the outputs, the algorithm; no key, no PIN.
json=$("$cli" calc pinblock encode --format 01 --format json --pin 4711 --pan $pan --key $zpk)
check json-has-inputs-and-output "$(printf '%s' "$json" | grep -q '"pin_block": "00C0F97D9F3CE0B3"' \
  && printf '%s' "$json" | grep -q '"pan": "4000001234567899"' && printf '%s' "$json" | grep -q '"algorithm"'; echo $?)" "$json"
check json-has-no-secret "$(printf '%s' "$json" | grep -qE "$zpk|4711\""; [ $? = 1 ]; echo $?)" "$json"

# Refusals: the field named, exit 1, nothing on stdout.
expect odd-hex 1 "" "KEY: has an odd number of hex digits" -- calc kcv 0123456789ABCDEF0
expect wrong-length 1 "" "KEY: wrong length" -- calc kcv 0123456789AB
expect bad-parity 1 "" "--pvk: the key does not have odd parity" -- \
  calc pvv --pvk 0023456789ABCDEFFEDCBA9876543210 --pan $pan --pin 4711 --pvki 1
expect pan-too-short 1 "" "--pan: a PAN is 13 to 19 digits" -- calc pinblock encode --format 01 --pin 4711 --pan 400000123456
expect pan-too-long 1 "" "--pan: a PAN is 13 to 19 digits" -- calc cvv --cvk $pvk --pan 40000012345678990000 --expiry 2912 --service-code 201
expect pin-too-short 1 "" "pin: a PIN is 4 to 12 digits" -- calc pinblock encode --format 01 --pin 471 --pan $pan
expect pin-too-long 1 "" "pin: a PIN is 4 to 12 digits" -- calc pvv --pvk $pvk --pan $pan --pin 4711471147114 --pvki 1
expect block-mac-fails 1 "" "block: the MAC does not verify" -- calc tr31 unwrap --kbpk $pvk $block_b
expect block-length-lies 1 "" "block: the header's length field does not match" -- \
  calc tr31 unwrap --kbpk DD7515F2BFC17F85CE48F3CA25CB21F6 "${block_b/B0080/B0088}"
expect scheme-disagrees 1 "" "--scheme: the key scheme does not fit" -- \
  calc zmk decrypt --zmk $zmk --scheme X UC77503747911CBF9B5936AED5DACD9FC
expect format-48-needs-key 1 "" "--key" -- calc pinblock encode --format 48 --pin 4711 --pan $pan
expect missing-key-file 1 "" "--zmk $work/none: cannot be read" -- calc zmk encrypt --zmk "@$work/none" --scheme U $zpk
expect no-subcommand 1 "" "" -- calc
LC_MESSAGES=zh_CN.UTF-8 expect chinese-refusal 1 "" "PIN 应为 4 到 12 位数字" -- calc pinblock encode --format 01 --pin 47 --pan $pan
finish
