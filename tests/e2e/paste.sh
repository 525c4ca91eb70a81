#!/bin/bash
# The paste key ends the program and writes the value, and nothing else, to
# standard output.
source "$(dirname "$0")/common.bash"

start_program 80 25
wait_until 30 window_complete || fail "the window did not open"

type_text '1.5*3='
wait_until 10 display_is ' 4.5' || fail "1.5*3= shows '$(display_line)', not ' 4.5'"
click 23 30 # +/-
wait_until 10 display_is '-4.5' || fail "+/- shows '$(display_line)', not '-4.5'"
click 12 44 # the paste key
wait_until 30 program_ended || fail "the program did not end after the paste key"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after paste"
printf -- '-4.5\n' | cmp -s - "$WORK/out" || fail "standard output holds '$(cat -v "$WORK/out")'"
check_terminal_restored
echo "PASS paste"
