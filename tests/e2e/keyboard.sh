#!/bin/bash
# Typed keys and mouse clicks reach the calculator; Esc closes it, the program ends
# with status 0 and the terminal is given back.
source "$(dirname "$0")/common.bash"

start_program 80 25
wait_until 30 window_complete || fail "the window did not open"

type_text '12*3='
wait_until 10 display_is ' 36' || fail "12*3= shows '$(display_line)', not ' 36'"

# Clear twice clears all; then 7 + 8 = by mouse, each click awaited before the next
# (the equals key clicked at the lowest of its three rows, + and 8 at their edges).
click 7 36
wait_until 10 display_is 'Clear Entry' || fail "Clear shows '$(display_line)'"
click 7 36
wait_until 10 display_is 'CLear all' || fail "Clear Clear shows '$(display_line)'"
click 17 18 # 7
wait_until 10 display_is ' 7' || fail "click on 7 shows '$(display_line)'"
click 19 34 # +
wait_until 10 tape_has ' 7' || fail "click on + logged no 7 on the tape"
click 17 26 # 8
wait_until 10 display_is ' 8' || fail "click on 8 shows '$(display_line)'"
click 23 38 # =
wait_until 10 display_is ' 15' || fail "clicks 7 + 8 = show '$(display_line)', not ' 15'"

press_escape
wait_until 30 program_ended || fail "the program did not end after Esc"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after Esc"
wait_until 10 window_gone || fail "the window still shows"
check_terminal_restored
echo "PASS keyboard"
