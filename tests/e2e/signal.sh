#!/bin/bash
# SIGTERM while the window is open ends the program with status 143 and gives the
# terminal back.
source "$(dirname "$0")/common.bash"

start_program 80 25
wait_until 30 window_complete || fail "the window did not open"
kill -TERM "$(cat "$WORK/pid")"
wait_until 30 program_ended || fail "the program did not end on SIGTERM"
[[ $(exit_status) == 143 ]] || fail "exit status $(exit_status) after SIGTERM"
[[ ! -s $WORK/out ]] || fail "standard output holds '$(cat -v "$WORK/out")'"
check_terminal_restored
echo "PASS signal"
