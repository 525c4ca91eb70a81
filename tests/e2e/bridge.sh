#!/bin/bash
# A host command under the bridge: `tallypop ems -- COMMAND` runs it as the
# machine's program with TALLYPOP resident; its coloured output shows; Ctrl+Space
# pops the calculator up over it; Paste types the value into the command; the
# machine ends with the command's exit status and gives the terminal back.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40


start_program "$TERM_COLS" "$TERM_ROWS" ems -- /bin/sh -c \
  'printf "\033[32mhello from %s\033[0m\n" "$TERM"; read x; echo "got:$x"; read y; exit 5'
wait_until 30 screen_has 'hello from xterm-256color' || fail "the command's output did not show"
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
sleep 1.5 # the opening's last pause
type_text '12*3'
tm send-keys -t e2e Enter
wait_until 10 display_is "36" || fail "12 x 3 did not give 36"
click 12 43 # Paste
wait_until 20 calculator_gone || fail "the window did not close after Paste"
wait_until 10 screen_has 'hello from' || fail "the command's screen did not come back"
tm send-keys -t e2e Enter
wait_until 10 screen_has 'got:36' || fail "the pasted value did not reach the command"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the command"
[[ $(exit_status) == 5 ]] || fail "exit status $(exit_status), not the command's 5"
check_terminal_restored
echo "PASS bridge"
