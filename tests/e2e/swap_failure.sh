#!/bin/bash
# A swap file written over while TALLYPOP sleeps on disk: the hot key shows the
# swap error, TALLYPOP ends and the machine goes on at its prompt, where a new
# TALLYPOP works and EXIT ends it with status 0. The directory of both taken away:
# the files are still held, and the calculator comes up as before.
source "$(dirname "$0")/common.bash"


# The hot key after the file was spoiled ($1 says how): the message, the prompt
# back, TALLYPOP gone from memory and startable again, and a clean EXIT.
expect_swap_error_then_prompt() {
  tm send-keys -t e2e C-Space
  wait_until 30 screen_has 'Error during swap with expanded memory or disk file.' ||
    fail "no swap error after $1"
  screen_has 'Attempting to terminate process.' || fail "no second line after $1"
  program_ended && fail "the machine ended after $1"
  type_text "TALLYPOP DISK"
  tm send-keys -t e2e Enter
  wait_until 30 screen_has 'TALLYPOP is Loaded into Memory and is Going to Sleep.' ||
    fail "TALLYPOP did not start again after $1"
  wait_until 10 screen_has 'C:\>' || fail "no prompt after the new copy went to sleep"
  sleep 0.3 # the new copy's first ticks after going to sleep
  tm send-keys -t e2e C-Space
  wait_until 30 window_complete || fail "no calculator from the new copy after $1"
  press_escape
  wait_until 30 window_gone || fail "the new copy did not go back to sleep"
  type_text "EXIT"
  tm send-keys -t e2e Enter
  wait_until 30 program_ended || fail "EXIT did not end the machine after $1"
  [[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after $1"
  check_terminal_restored
  [[ -z $(ls "$WORK" | grep -E '^C1[0-9][0-9]$') ]] || fail "swap files left after $1: $(ls "$WORK")"
}

start_program 80 25 disk
wait_until 30 screen_has 'TALLYPOP is Loaded into Memory and is Going to Sleep.' ||
  fail "TALLYPOP did not go to sleep"
wait_until 10 screen_has 'C:\>' || fail "no prompt"
[[ -f $WORK/C101 ]] || fail "no swap file C101 in the current directory"
# Random bytes of the file's size, written into the same file.
head -c "$(stat -c %s "$WORK/C101")" /dev/urandom >"$WORK/C101"
expect_swap_error_then_prompt "the swap file was written over"

# The swap files' whole directory removed while TALLYPOP sleeps: they are held.
tm kill-server 2>/dev/null
rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
mkdir "$WORK/drive"
E2E_CWD=$WORK/drive start_program 80 25 disk
wait_until 30 screen_has 'C:\>' || fail "no prompt in the directory to remove"
[[ -f $WORK/drive/C101 ]] || fail "no swap file C101 in the directory to remove"
rm -r "$WORK/drive"
tm send-keys -t e2e C-Space
wait_until 30 window_complete || fail "no calculator after the swap directory was removed"
press_escape
wait_until 30 window_gone || fail "the calculator did not go back to sleep"
wait_until 10 screen_has 'C:\>' || fail "no prompt after the pop-up"
type_text "EXIT"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "EXIT did not end the machine"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after EXIT"
echo "PASS swap_failure"
