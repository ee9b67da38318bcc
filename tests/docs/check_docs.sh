#!/usr/bin/env bash
# The manual pages, the bash completion and the README name exactly the
# options each program's --help lists, so none of them drifts from the
# program: check_docs.sh VAULTCHECK_CLI HSMSIM PAGES_DIR
set -uo pipefail
cli="$1"; sim="$2"; pages="$3"
here="$(dirname "$0")"
completion="$here/../../docs/completion"
readme="$here/../../README.md"
failures=0; passed=0
check() { if [ -z "$2" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: $2"; failures=$((failures + 1)); fi; }

# Long options of a help text: the option column only, not the words beside it.
# vaultcheck-cli's run and build subcommands and calc's calculators have
# helps of their own; their options count too.
calc_leaves=("kcv" "pinblock encode" "pinblock decode" "pvv" "cvv" "offset" "natural-pin" "mac" "lmk encrypt"
  "lmk decrypt" "zmk encrypt" "zmk decrypt" "tr31 wrap" "tr31 unwrap")
help_texts() {
  "$1" --help
  if [ "$(basename "$1")" = vaultcheck-cli ]; then
    "$1" run --help
    "$1" compare --help
    "$1" build --help
    # shellcheck disable=SC2086
    for leaf in "${calc_leaves[@]}"; do "$1" calc $leaf --help; done
  fi
}
help_options() { help_texts "$1" | grep -oE '^ +(-[a-zA-Z],)?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+' | sort -u; }
page_options() { zcat "$1" | grep -oE '\\fB--[a-z0-9-]+' | sed 's/\\fB//' | sort -u; }
completion_options() { grep -oE -- '--[a-z0-9-]+' "$1" | sort -u; }
missing() { comm -23 <(echo "$1") <(echo "$2") | tr '\n' ' '; }

for program in "$cli" "$sim"; do
  name=$(basename "$program")
  help=$(help_options "$program")
  [ -n "$help" ] || { echo "FAIL $name --help lists no option"; exit 1; }
  page=$(page_options "$pages/$name.1.gz")
  check "$name: the manual page has every option of --help" "$(missing "$help" "$page")"
  check "$name: the manual page has no option --help lacks" "$(missing "$page" "$help")"
  comp=$(completion_options "$completion/$name")
  check "$name: bash completion offers every option of --help" "$(missing "$help" "$comp")"
  check "$name: bash completion offers no option --help lacks" "$(missing "$comp" "$help")"
  zcat "$pages/$name.1.gz" | MANWIDTH=80 man --warnings -l - >/dev/null 2>"$pages/$name.warnings"
  check "$name: the manual page formats without a warning" "$(cat "$pages/$name.warnings")"
done
readme_options=$(grep -oE -- '--[a-z0-9-]+' "$readme" | sort -u)
check "README names every option of vaultcheck-cli --help" "$(missing "$(help_options "$cli")" "$readme_options")"
check "README names every option of hsmsim --help" "$(missing "$(help_options "$sim")" "$readme_options")"

# Completion as bash runs it: option names, a fixed set's values, files.
source "$completion/vaultcheck-cli"
source "$completion/hsmsim"
complete_words() { local fn="$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); "$fn"; echo "${COMPREPLY[*]}"; }
# A word of its own "@" stands for the empty word being completed.
while IFS='|' read -r fn words want; do
  # shellcheck disable=SC2086
  set -- $words
  [ "${!#}" = "@" ] && set -- "${@:1:$#-1}" ""
  got=$(complete_words "$fn" "$@")
  [ "$got" = "$want" ] && check "completes [$words]" "" || check "completes [$words]" "got [$got], want [$want]"
done <<'CASES'
_vaultcheck_cli|vaultcheck-cli --typ|--type
_vaultcheck_cli|vaultcheck-cli --type r|racal
_vaultcheck_cli|vaultcheck-cli --connection @|new keep
_vaultcheck_cli|vaultcheck-cli --tls-min 1.|1.2 1.3
_vaultcheck_cli|vaultcheck-cli --port 66|
_vaultcheck_cli|vaultcheck-cli --hist|--histogram
_vaultcheck_cli|vaultcheck-cli calc p|pinblock pvv
_vaultcheck_cli|vaultcheck-cli calc tr31 @|wrap unwrap
_vaultcheck_cli|vaultcheck-cli calc lmk encrypt --scheme @|Z U T X Y
_vaultcheck_cli|vaultcheck-cli calc pinblock encode --format 4|47 48
_vaultcheck_cli|vaultcheck-cli calc mac --pad|--padding
_hsmsim|hsmsim --fault s|silent split short
_hsmsim|hsmsim --fault w|wrong-header
_hsmsim|hsmsim --repl|--replay --replay-miss
_vaultcheck_cli|vaultcheck-cli --header-|--header-text --header-seq
_hsmsim|hsmsim --tls-m|--tls-max
_vaultcheck_cli|vaultcheck-cli build --help-f|--help-fields
_vaultcheck_cli|vaultcheck-cli compare s.yaml --against-t|--against-trailer --against-timeout --against-tls --against-tls-min --against-target
CASES
# The faults hsmsim takes (its faults table, as the option's refusal names
# them) are the ones completion offers and the manual page lists.
faults=$("$sim" --fault '?' 2>&1 | sed -nE 's/.*not in \{([a-z,-]+)\}.*/\1/p' | tr ',' ' ')
[ -n "$faults" ] || check "hsmsim names its faults when one is refused" "none named"
got=$(complete_words _hsmsim hsmsim --fault "")
[ "$got" = "$faults" ] && check "completion offers hsmsim's faults" "" || check "completion offers hsmsim's faults" "got [$got], want [$faults]"
page_faults=$(zcat "$pages/hsmsim.1.gz" | sed -nE 's/.*\\fB--fault\\fR +([a-z|-]+).*/\1/p' | head -1 | tr '|' ' ')
[ "$page_faults" = "$faults" ] && check "the manual page lists hsmsim's faults" "" || check "the manual page lists hsmsim's faults" "got [$page_faults], want [$faults]"

# Every subcommand the top-level help lists runs its own --help, is offered
# as the first word by completion and has its place in the manual page.
subcommands=$("$cli" --help | sed -nE 's/^  vaultcheck-cli ([a-z0-9-]+) .*/\1/p')
[ -n "$subcommands" ] || check "vaultcheck-cli --help lists its subcommands" "none listed"
for sub in $subcommands; do
  "$cli" "$sub" --help >/dev/null 2>&1 && check "vaultcheck-cli $sub --help" "" || check "vaultcheck-cli $sub --help" "failed"
  got=$(complete_words _vaultcheck_cli vaultcheck-cli "${sub:0:1}")
  [[ " $got " == *" $sub "* ]] && check "completes the subcommand $sub" "" || check "completes the subcommand $sub" "got [$got]"
  MANWIDTH=200 man -l "$pages/vaultcheck-cli.1.gz" 2>/dev/null | grep -q "vaultcheck-cli $sub " \
    && check "the manual page names the subcommand $sub" "" || check "the manual page names the subcommand $sub" "not found"
done
( cd "$pages" && touch run.svg && [ "$(complete_words _vaultcheck_cli vaultcheck-cli --plot run.s 2>/dev/null)" = "run.svg" ] )
check "completes a file name after --plot" "$( [ $? = 0 ] || echo 'no file offered')"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
