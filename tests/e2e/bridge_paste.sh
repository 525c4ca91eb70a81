#!/bin/bash
# Paste into a host command under the bridge: the whole value with E for D, as
# one paste, bracketed because the command asked for bracketed pastes.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40


# cat -v shows the brackets around the pasted line.
start_program "$TERM_COLS" "$TERM_ROWS" dos -- /bin/sh -c \
  'printf "\033[?2004hREADY\n"; IFS= read -r x; printf "got:%s:\n" "$x" | cat -v; read y'
wait_until 30 screen_has 'READY' || fail "the command's output did not show"
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
sleep 1.5 # the opening's last pause
type_text '1/7000000='
wait_until 10 display_is "1.42857142857143D-07" || fail "1/7000000= shows '$(display_line)'"
click 12 43 # Paste
wait_until 20 calculator_gone || fail "the window did not close after Paste"
tm send-keys -t e2e Enter
wait_until 10 screen_has 'got:^[[200~1.42857142857143E-07^[[201~:' ||
  fail "the command did not get the whole value as one bracketed paste"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the command"
check_terminal_restored
echo "PASS bridge_paste"
