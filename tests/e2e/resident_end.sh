#!/bin/bash
# A resident machine parked on disk ends in every way without leaving anything
# behind: its terminal closed under it, or SIGHUP, takes the bridged command, the
# swap files and the socket with it; SIGTERM with the window open does the same;
# after SIGKILL the next start reuses the two swap files and ends clean.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40

export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket_made() { compgen -G "$XDG_RUNTIME_DIR/*.sock" >/dev/null; }
swap_files() { compgen -G "$WORK/C1[0-9][0-9]" | sort | tr '\n' ' '; }
swap_files_made() { [[ -f $WORK/C100 && -f $WORK/C101 ]]; }
no_swap_files() { [[ -z $(swap_files) ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
pop_up_and_back() {
  tm send-keys -t e2e C-Space
  wait_until 20 window_complete || fail "no pop-up on the hot key"
  press_escape
  wait_until 20 window_gone || fail "the window did not close on Esc"
}
restart() {
  tm kill-server 2>/dev/null
  rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
  start_program "$TERM_COLS" "$TERM_ROWS" disk "$@"
  wait_until 10 test -s "$WORK/pid" || fail "no pid"
  wait_until 30 swap_files_made || fail "no swap files C100 and C101: $(swap_files)"
}

# The terminal closed under a bridged command.
restart -- /bin/sh -c 'echo $$ > child.pid; echo child-up; read x'
wait_until 30 screen_has 'child-up' || fail "the bridged command did not start"
child=$(cat "$WORK/child.pid")
pop_up_and_back
socket_made || fail "no socket"
tm kill-server
wait_until 20 ended "$(cat "$WORK/pid")" || fail "tallypop still runs after the hang-up"
wait_until 10 ended "$child" || fail "the bridged command still runs after the hang-up"
no_swap_files || fail "swap files left after the hang-up: $(swap_files)"
! socket_made || fail "the socket is left after the hang-up"

# SIGHUP alone, the terminal still there: the bridged command gets its hang-up too.
restart -- /bin/sh -c 'echo $$ > child.pid; echo child-up; read x'
wait_until 30 screen_has 'child-up' || fail "the bridged command did not start again"
child=$(cat "$WORK/child.pid")
kill -HUP "$(cat "$WORK/pid")"
wait_until 30 program_ended || fail "the program did not end on SIGHUP"
[[ $(exit_status) == 129 ]] || fail "exit status $(exit_status) after SIGHUP"
wait_until 10 ended "$child" || fail "the bridged command still runs after SIGHUP"
no_swap_files || fail "swap files left after SIGHUP: $(swap_files)"
! socket_made || fail "the socket is left after SIGHUP"
check_terminal_restored

# SIGTERM while the calculator is open over the prompt.
restart
wait_until 20 screen_has 'C:\>' || fail "no prompt"
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "no pop-up on the hot key"
kill -TERM "$(cat "$WORK/pid")"
wait_until 30 program_ended || fail "the program did not end on SIGTERM"
[[ $(exit_status) == 143 ]] || fail "exit status $(exit_status) after SIGTERM"
no_swap_files || fail "swap files left after SIGTERM: $(swap_files)"
! socket_made || fail "the socket is left after SIGTERM"
check_terminal_restored

# SIGKILL leaves the files; the next start takes the same two names again.
restart
kill -KILL "$(cat "$WORK/pid")"
wait_until 30 program_ended || fail "the program did not end on SIGKILL"
[[ $(swap_files) == "$WORK/C100 $WORK/C101 " ]] || fail "after SIGKILL: $(swap_files)"
restart
wait_until 20 screen_has 'C:\>' || fail "no prompt after the restart: $(screen)"
[[ $(swap_files) == "$WORK/C100 $WORK/C101 " ]] || fail "the restart made $(swap_files)"
pop_up_and_back
type_text 'EXIT'
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "EXIT did not end the machine"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after EXIT"
no_swap_files || fail "swap files left after EXIT: $(swap_files)"
! socket_made || fail "the socket is left after EXIT"
check_terminal_restored
echo "PASS resident_end"
