#!/bin/bash
# The command line: options it does not know are refused with status 2 before the
# terminal is touched; a terminal that cannot show the window is refused with a
# message and status 2, and receives no escape sequence.
source "$(dirname "$0")/common.bash"

# refused EXPECTED_TEXT ARGS...: the program ends at once with status 2, says
# EXPECTED_TEXT on standard error and writes nothing to standard output.
refused() {
  local expected=$1 status
  shift
  timeout 20 "$BIN" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
  status=$?
  [[ $status == 2 ]] || fail "'$*' ended with status $status ($(cat "$WORK/err"))"
  grep -qF -- "$expected" "$WORK/err" || fail "'$*' said '$(cat "$WORK/err")'"
  [[ ! -s $WORK/out ]] || fail "'$*' wrote '$(cat "$WORK/out")' to standard output"
}

refused "unknown option -x" -x
refused "unknown option --frobnicate" --frobnicate

E2E_TERM=dumb start_program 80 25
wait_until 20 program_ended || fail "the program did not end under TERM=dumb"
[[ $(exit_status) == 2 ]] || fail "exit status $(exit_status) under TERM=dumb"
[[ $(screen) == *"cannot show the calculator's window"* ]] || fail "no message under TERM=dumb"
[[ $(screen) != *"TALLYPOP"* ]] || fail "the window was drawn under TERM=dumb"
check_terminal_restored
echo "PASS command_line"
