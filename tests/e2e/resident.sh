#!/bin/bash
# TALLYPOP resident: `tallypop ems` boots to the prompt with TALLYPOP asleep (the
# awaken hint naming Ctrl+Space too, in a terminal without the kitty protocol); a
# command runs at the prompt; Ctrl+Space (the hot key's stand-in) pops the
# calculator up; a calculation; Paste types the value at the prompt (the fifteen
# keys of the keyboard buffer); TPREMOVE takes TALLYPOP out of memory; EXIT gives
# the terminal back with status 0.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40

enter_line() {
  type_text "$1"
  tm send-keys -t e2e Enter
}
hot_key() { tm send-keys -t e2e C-Space; }
# The window's keys are off the screen (the messages at the top name TALLYPOP too).

start_program "$TERM_COLS" "$TERM_ROWS" ems
wait_until 30 screen_has 'TALLYPOP is Loaded into Memory and is Going to Sleep.' ||
  fail "TALLYPOP did not go to sleep"
screen_has 'Use <Right Shift> + <SpaceBar> Key Combination to Awaken.' || fail "no awaken hint"
# tmux has no kitty keyboard protocol: the key that stands in is named below the hint.
[[ $(machine_row 3) == 'In this terminal use <Ctrl> + <SpaceBar>.' ]] ||
  fail "no line naming Ctrl+Space under the hint: '$(machine_row 3)'"
wait_until 10 screen_has 'C:\>' || fail "no prompt"

enter_line 'VER'
wait_until 10 screen_has 'DOS Version' || fail "VER printed nothing"

hot_key
wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
sleep 1.5 # the opening's last pause, then the display and the highlight
type_text '1/7000000'
tm send-keys -t e2e Enter
wait_until 10 display_is "1.42857142857143D-07" || fail "1 / 7000000 did not give 1.42857142857143D-07"
click 12 43 # Paste
wait_until 20 calculator_gone || fail "the window did not close after Paste"
# A program of the machine gets the fifteen keys the keyboard buffer holds.
wait_until 10 screen_has 'C:\>1.42857142D-07' || fail "the pasted value did not arrive at the prompt"
for _ in $(seq 14); do tm send-keys -t e2e BSpace; done

enter_line 'TPREMOVE'
wait_until 10 screen_has 'TALLYPOP removed from memory.' || fail "TPREMOVE did not remove TALLYPOP"
hot_key
sleep 1
calculator_gone || fail "the hot key still woke the calculator after its removal"

enter_line 'EXIT'
wait_until 30 program_ended || fail "the machine did not end after EXIT"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after EXIT"
check_terminal_restored
echo "PASS resident"
