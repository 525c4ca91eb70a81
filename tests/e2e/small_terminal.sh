#!/bin/bash
# A terminal smaller than 80 x 25 shows what is needed, wrapped at words, instead
# of a cut window; keys typed meanwhile do not act unseen (Esc neither), but Ctrl+C
# ends the program, in every mode, with the terminal restored and status 130.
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
    $(screen_row 2) == "60 x 15). Make it larger, or press Ctrl+C to end TALLYPOP;" &&
    $(screen_row 3) == "until then no key is taken." ]]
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
sleep 0.5
program_ended && fail "Esc ended the program unseen"
tm send-keys -t e2e C-c
wait_until 10 program_ended || fail "the program did not end after Ctrl+C"
[[ $(exit_status) == 130 ]] || fail "exit status $(exit_status) after Ctrl+C"
check_terminal_restored

# The same way out at the machine's prompt (shrunk after the start), resident on disk
# (its swap files go too) and over a host command (which is hung up).
next_mode() {
  tm kill-server
  server_gone() { ! tm has-session 2>/dev/null; }
  wait_until 10 server_gone || fail "the tmux server did not end"
  rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
}
# At 60 columns the size wraps to the second line.
too_small_at_60() { [[ $(screen_row 2) == "$1). Make it larger, or press Ctrl+C"* ]]; }
next_mode
start_program 80 25 --machine
prompt_shown() { [[ $(screen) == *'C:\>'* ]]; }
wait_until 30 prompt_shown || fail "no prompt"
tm resize-window -t e2e -x 60 -y 20
wait_until 10 too_small_at_60 '60 x 20' || fail "no message at the prompt in 60 x 20"
tm send-keys -t e2e C-c
wait_until 10 program_ended || fail "the machine did not end after Ctrl+C"
[[ $(exit_status) == 130 ]] || fail "exit status $(exit_status) after Ctrl+C at the prompt"
check_terminal_restored

for mode in "disk" "dos -- sh -c 'echo \$\$ >$WORK/child; exec sleep 600'"; do
  next_mode
  eval "start_program 60 20 $mode"
  if [[ $mode == dos* ]]; then
    # The command has the small terminal as its own; the message comes with the
    # calculator, over it.
    wait_until 10 test -s "$WORK/child" || fail "$mode: no host command"
    ! screen_has 'needs a terminal' || fail "$mode: the message covers the command"
    tm send-keys -t e2e C-Space
  fi
  wait_until 30 too_small_at_60 '60 x 20' || fail "$mode: no message in 60 x 20"
  [[ $mode != disk ]] || wait_until 10 test -e "$WORK/C101" || fail "$mode: no swap files"
  tm send-keys -t e2e C-c
  wait_until 10 program_ended || fail "$mode: the machine did not end after Ctrl+C"
  [[ $(exit_status) == 130 ]] || fail "$mode: exit status $(exit_status) after Ctrl+C"
  check_terminal_restored
  [[ ! -e $WORK/C100 && ! -e $WORK/C101 ]] || fail "$mode: swap files were left behind"
  if [[ $mode == dos* ]]; then
    child_gone() { ! kill -0 "$(cat "$WORK/child")" 2>/dev/null; }
    wait_until 10 child_gone || fail "$mode: the host command still runs"
  fi
done
echo "PASS small_terminal"
