#!/bin/bash
# A terminal smaller than 80 x 25 shows what is needed, wrapped at words, instead
# of a cut window; keys typed meanwhile do not act unseen, but Esc still leaves.
# Grown to 80 x 25 the window appears as it was.
source "$(dirname "$0")/common.bash"

too_small_shown() { [[ $(screen) == *"TALLYPOP needs a terminal of at least 80 x 25 (this one is $1)."* ]]; }

start_program 70 20
wait_until 30 too_small_shown '70 x 20' || fail "no message in a 70 x 20 terminal"
[[ $(screen) != *"Status"* ]] || fail "parts of the window show in a small terminal"
type_text "12+3"

tm resize-window -t e2e -x 60 -y 15
wrapped() {
  [[ $(screen_row 1) == "TALLYPOP needs a terminal of at least 80 x 25 (this one is" &&
    $(screen_row 2) == "60 x 15). Make it larger: until then no key but Esc is" ]]
}
wait_until 10 wrapped || fail "the message is not wrapped at words at 60 x 15"

tm resize-window -t e2e -x 80 -y 25
wait_until 30 window_complete || fail "the window did not show after growing to 80 x 25"
status_shown() { [[ $(screen_row 4) == *"Deg"*"Float"* ]]; }
wait_until 10 status_shown || fail "the status line did not show"
[[ $(display_line) =~ ^\ *$ ]] || fail "keys typed unseen reached the calculator: '$(display_line)'"
[[ $(tape_line) =~ ^\ *$ ]] || fail "keys typed unseen reached the tape: '$(tape_line)'"
type_text "7"
wait_until 10 display_is " 7" || fail "a key typed after growing did not arrive"

tm resize-window -t e2e -x 79 -y 25
wait_until 10 too_small_shown '79 x 25' || fail "no message after shrinking to 79 x 25"
press_escape
wait_until 30 program_ended || fail "the program did not end after Esc"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after Esc"
check_terminal_restored
echo "PASS small_terminal"
