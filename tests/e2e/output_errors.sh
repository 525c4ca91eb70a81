#!/bin/bash
# Outputs that cannot be written: a printer path in a directory that does not exist
# is refused before the terminal is touched, and a pasted value that standard
# output refuses is reported on standard error with a non-zero status.
source "$(dirname "$0")/common.bash"

timeout 20 "$BIN" --lpt1 "$WORK/no such directory/lpt1" >"$WORK/out" 2>"$WORK/err" </dev/null
status=$?
[[ $status == 2 ]] || fail "--lpt1 in a missing directory ended with status $status"
grep -qF -- "does not exist" "$WORK/err" || fail "--lpt1 in a missing directory said '$(cat "$WORK/err")'"
[[ ! -s $WORK/out ]] || fail "--lpt1 in a missing directory wrote '$(cat "$WORK/out")'"

E2E_STDOUT=/dev/full start_program 80 25
wait_until 30 window_complete || fail "the window did not open"
type_text '6*7='
wait_until 10 display_is ' 42' || fail "6*7= shows '$(display_line)', not ' 42'"
click 12 44 # the paste key
wait_until 30 program_ended || fail "the program did not end after the paste key"
[[ $(exit_status) != 0 ]] || fail "a paste that could not be written ended with status 0"
wait_until 10 eval '[[ $(screen) == *"pasted value 42 could not be written"* ]]' ||
  fail "no message about the lost value"
check_terminal_restored
echo "PASS output_errors"
