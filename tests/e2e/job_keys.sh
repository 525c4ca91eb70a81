#!/bin/bash
# Ctrl+C and Ctrl+Z in the calculator that runs once are the terminal's: Ctrl+C
# leaves at once with status 130, the terminal restored and nothing pasted; Ctrl+Z
# stops it under a shell with job control, the terminal given back, and fg brings
# the calculator back as it was. At the machine's prompt both keep their DOS meaning.
source "$(dirname "$0")/common.bash"

# Ends this part's tmux server and forgets what its program left.
next_part() {
  tm kill-server
  server_gone() { ! tm has-session 2>/dev/null; }
  wait_until 10 server_gone || fail "the tmux server did not end"
  rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid" "$WORK/out"
}

# Ctrl+C, with an entry on the display that would otherwise be pasted.
start_program 80 25
wait_until 30 window_complete || fail "the window did not open"
type_text "7"
wait_until 10 display_is " 7" || fail "7 shows '$(display_line)'"
tm send-keys -t e2e C-c
wait_until 10 program_ended || fail "the program did not end after Ctrl+C"
[[ $(exit_status) == 130 ]] || fail "exit status $(exit_status) after Ctrl+C"
[[ ! -s $WORK/out ]] || fail "Ctrl+C pasted '$(cat "$WORK/out")'"
check_terminal_restored
next_part

# Ctrl+Z under an interactive shell, then fg.
cd "$WORK" || fail "no scratch folder"
tm new-session -d -s e2e -x 80 -y 25 \
  env -u COLORTERM TERM=xterm-256color PS1='$ ' bash --norc --noprofile -i ||
  fail "tmux would not start"
prompt_shown() { [[ $(screen) == *'$'* ]]; }
wait_until 10 prompt_shown || fail "no shell prompt"
type_text "'$BIN' >'$WORK/out'"
tm send-keys -t e2e Enter
wait_until 30 window_complete || fail "the window did not open under the shell"
type_text "42"
wait_until 10 display_is " 42" || fail "42 shows '$(display_line)'"
tm send-keys -t e2e C-z
stopped() { [[ $(screen) == *"Stopped"* ]]; }
wait_until 10 stopped || fail "Ctrl+Z did not stop the program"
[[ $(tm display -p -t e2e '#{alternate_on}') == 0 ]] || fail "stopped on the alternate screen"
[[ $(tm display -p -t e2e '#{mouse_any_flag}#{mouse_button_flag}') == 00 ]] ||
  fail "stopped with mouse reports on"
type_text "fg"
tm send-keys -t e2e Enter
wait_until 30 window_complete || fail "fg did not bring the window back"
wait_until 10 display_is " 42" || fail "after fg the display shows '$(display_line)'"
type_text "+1="
wait_until 10 display_is " 43" || fail "42+1= shows '$(display_line)' after fg"
click 12 44
back_at_prompt() { [[ $(screen | grep -v '^$' | tail -n 1) == '$'* ]] && window_gone; }
wait_until 30 back_at_prompt || fail "the program did not end after Paste"
type_text "echo status=\$?"
tm send-keys -t e2e Enter
status_zero() { [[ $(screen) == *"status=0"* ]]; }
wait_until 10 status_zero || fail "the program did not end with status 0 after Paste"
[[ $(cat "$WORK/out") == 43 ]] || fail "pasted '$(cat "$WORK/out")', not 43"
next_part

# At the machine's prompt Ctrl+C cancels the line (^C, a new prompt) and Ctrl+Z is a
# character of it (^Z).
start_program 80 25 --machine
prompts() { screen | grep -c '^C:\\>'; }
at_prompt() { [[ $(prompts) -ge $1 ]]; }
wait_until 30 at_prompt 1 || fail "no prompt"
type_text "abc"
tm send-keys -t e2e C-c
wait_until 10 at_prompt 2 || fail "Ctrl+C did not give a new prompt"
[[ $(screen) == *'C:\>abc^C'* ]] || fail "Ctrl+C was not shown as ^C"
type_text "x"
tm send-keys -t e2e C-z
caret_z() { [[ $(screen) == *'C:\>x^Z'* ]]; }
wait_until 10 caret_z || fail "Ctrl+Z was not a character of the line"
program_ended && fail "the machine ended at its prompt"
tm send-keys -t e2e Enter
wait_until 10 at_prompt 3 || fail "no prompt after the line with ^Z"
type_text "EXIT"
tm send-keys -t e2e Enter
wait_until 10 program_ended || fail "EXIT did not end the machine"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after EXIT"
echo "PASS job_keys"
