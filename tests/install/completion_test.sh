#!/usr/bin/env bash
# Sources the bash completions and checks what they offer for a few command lines.
# Usage: completion_test.sh COMPLETIONS_DIR
set -uo pipefail
dir=$1
source "$dir/vorlune"
source "$dir/vorlune-host"

failures=0
# expect "COMMAND LINE, the last word being completed" "EXPECTED WORDS"
expect() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\) .*/\1/')
  COMPREPLY=()
  "$function"
  local got="${COMPREPLY[*]}"
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' offered '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

expect "vorlune ch" "cheque"
expect "vorlune h" "help"
expect "vorlune help" "help"
expect "vorlune help " "spell cheque"
expect "vorlune --cu" "--currency"
expect "vorlune spell --case " "upper lower"
expect "vorlune spell --ca " "upper lower"
expect "vorlune spell --maj -" ""
expect "vorlune cheque -" "--plain --major --json --max-line-length -h --help --version --"
expect "vorlune spell --m" "--major --minor --max-line-length"
expect "vorlune cheque --p" "--plain"
expect "vorlune cheque --cu" ""
expect "vorlune spell -- --j" ""
expect "vorlune-host un" "unregister"
expect "vorlune-host register --s" "--system"
expect "vorlune-host -" "-h --help --version"
expect "vorlune-host list " "--system -h --help"
expect "vorlune-host call Vorlune.Tallyspeak fc" "fchange"
expect "vorlune-host call Vorlune.Tallyspeak fchange 1 --m" "--missing"

if ((failures > 0)); then exit 1; fi
echo "completions: all offers as expected"
