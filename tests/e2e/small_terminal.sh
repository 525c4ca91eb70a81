#!/bin/bash
# A terminal smaller than 80 x 25 shows what is needed instead of a cut window;
# Esc still leaves. Grown to 80 x 25 the window appears.
source "$(dirname "$0")/common.bash"

too_small_shown() { [[ $(screen) == *"TALLYPOP needs a terminal of at least 80 x 25 (this one is $1)."* ]]; }

start_program 70 20
wait_until 30 too_small_shown '70 x 20' || fail "no message in a 70 x 20 terminal"
[[ $(screen) != *"Status"* ]] || fail "parts of the window show in a small terminal"

tm resize-window -t e2e -x 80 -y 25
wait_until 30 window_complete || fail "the window did not show after growing to 80 x 25"
tm resize-window -t e2e -x 79 -y 25
wait_until 10 too_small_shown '79 x 25' || fail "no message after shrinking to 79 x 25"

press_escape
wait_until 30 program_ended || fail "the program did not end after Esc"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after Esc"
check_terminal_restored
echo "PASS small_terminal"
