#!/bin/bash
# The release program's bridge under a flood of output, with its real task stack and
# read size: `yes` for a few seconds and `cat` of a 20 MB file through a bridged
# shell, the calculator popped up and put back to sleep during each; the machine
# lives through it, the file's last line arrives, and the machine ends with the
# shell's exit status.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40
use_release_program

alive() { if program_ended; then fail "the machine ended (status $(exit_status)) during the flood"; fi; }
pop_up_and_back() {
  tm send-keys -t e2e C-Space
  wait_until 20 window_complete || { alive; fail "no pop-up on the hot key during $1"; }
  press_escape
  wait_until 20 window_gone || { alive; fail "the window did not close during $1"; }
}

# 20 MB of numbered lines, then a last line of its own.
seq -f '%09.0f' 2000000 >"$WORK/flood.txt"
echo 'the flood ends here' >>"$WORK/flood.txt"

start_program "$TERM_COLS" "$TERM_ROWS" ems -- bash --norc
wait_until 30 screen_has 'bash' || fail "no shell prompt"

type_text 'timeout 8 yes; echo yes-done'
tm send-keys -t e2e Enter
sleep 1
pop_up_and_back "yes"
wait_until 30 screen_has 'yes-done' || { alive; fail "yes did not end"; }

start=$EPOCHREALTIME
type_text 'cat flood.txt'
tm send-keys -t e2e Enter
sleep 0.5
pop_up_and_back "cat"
wait_until 60 screen_has 'the flood ends here' || { alive; fail "the file's last line did not arrive"; }
echo "cat of $(stat -c %s "$WORK/flood.txt") bytes, with a pop-up: $(awk "BEGIN { print $EPOCHREALTIME - $start }") s"
alive

type_text 'exit 7'
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the shell"
[[ $(exit_status) == 7 ]] || fail "exit status $(exit_status), not the shell's 7"
check_terminal_restored
echo "PASS bridge_flood"
