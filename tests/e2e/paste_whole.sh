#!/bin/bash
# The paste key gives standard output the whole value shown, with E for the
# exponent (what a shell, awk or python reads), not the fifteen keys a PC's
# keyboard buffer holds.
source "$(dirname "$0")/common.bash"

start_program 80 25
wait_until 30 window_complete || fail "the window did not open"

type_text '12345678*98765432='
wait_until 10 display_is ' 1.2193262210029D+15' ||
  fail "12345678*98765432= shows '$(display_line)', not ' 1.2193262210029D+15'"
click 12 44 # the paste key
wait_until 30 program_ended || fail "the program did not end after the paste key"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after paste"
printf '1.2193262210029E+15\n' | cmp -s - "$WORK/out" ||
  fail "standard output holds '$(cat -v "$WORK/out")', not 1.2193262210029E+15"
check_terminal_restored
echo "PASS paste_whole"
