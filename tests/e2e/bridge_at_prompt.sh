#!/bin/bash
# HOST at the machine's prompt, a host command started by the machine's own
# command interpreter, twice: each one's output reaches the terminal's normal
# screen, as with no bridge, and its lines are kept there (the next one scrolls
# them into the scrollback); when it ends the machine's screen is back on the
# alternate screen with the prompt, and the calculator still pops up over a
# later HOST. In an 80 x 25 terminal and in a 120 x 40 one.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40

enter_line() {
  type_text "$1"
  tm send-keys -t e2e Enter
}
alternate() { tm display -p -t e2e '#{alternate_on}'; }
at_prompt() { [[ $(alternate) == 1 ]] && screen_has 'C:\>'; }
# The normal screen's lines and its scrollback, seen while the command runs.
normal_has() { [[ $(alternate) == 0 ]] && tm capture-pane -p -S - -t e2e | grep -qxF "$1"; }

start_program "$TERM_COLS" "$TERM_ROWS" ems
wait_until 30 screen_has 'TALLYPOP is Loaded into Memory and is Going to Sleep.' ||
  fail "TALLYPOP did not go to sleep"
wait_until 10 at_prompt || fail "no prompt"

enter_line 'HOST echo first-run; read x'
wait_until 10 normal_has 'first-run' || fail "the first command's output is not on the normal screen"
tm send-keys -t e2e Enter
wait_until 10 at_prompt || fail "no prompt on the alternate screen after the first command"

enter_line 'HOST echo second-run; read x'
wait_until 10 normal_has 'second-run' || fail "the second command's output is not on the normal screen"
normal_has 'first-run' || fail "the first command's line was lost: $(tm capture-pane -p -S - -t e2e)"
# A pop-up over the later command, and back.
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "the hot key did not pop the calculator up over HOST"
press_escape
wait_until 20 calculator_gone || fail "Esc did not close the window"
wait_until 10 normal_has 'second-run' || fail "the pop-up took the command's line: $(screen)"
tm send-keys -t e2e Enter
wait_until 10 at_prompt || fail "no prompt on the alternate screen after the second command"

enter_line 'EXIT'
wait_until 30 program_ended || fail "the machine did not end after EXIT"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after EXIT"
check_terminal_restored
echo "PASS bridge_at_prompt"
