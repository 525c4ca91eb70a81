#!/bin/bash
# The machine booted to its command interpreter: the prompt, VER and MEM, one of
# the machine's programs run and ended, and EXIT giving the terminal back with
# status 0.
source "$(dirname "$0")/common.bash"

# The cursor row ends with the prompt: the interpreter waits for a line.
at_prompt() { [[ $(tm display -p -t e2e '#{cursor_x}') == 4 && $(screen) == *'C:\>' ]]; }
enter_line() {
  type_text "$1"
  tm send-keys -t e2e Enter
}

start_program 80 25 --machine
wait_until 30 screen_has 'C:\>' || fail "no prompt"

enter_line 'VER'
wait_until 10 screen_has 'DOS Version 3.30' || fail "VER printed nothing"
enter_line 'MEM'
wait_until 10 screen_has 'bytes free conventional memory' || fail "MEM printed no free memory"
screen_has 'COMMAND' || fail "MEM did not list the interpreter"

enter_line 'CLOCK 1'
wait_until 10 screen_has 'ticks drawn' || fail "CLOCK did not end"
wait_until 10 at_prompt || fail "no prompt after CLOCK"
enter_line 'NOSUCH'
wait_until 10 screen_has 'Bad command or file name' || fail "an unknown name was not refused"

enter_line 'EXIT'
wait_until 30 program_ended || fail "the machine did not end after EXIT"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after EXIT"
[[ ! -s $WORK/out ]] || fail "standard output got '$(cat "$WORK/out")'"
check_terminal_restored
echo "PASS machine"
