#!/bin/bash
# The resident machine's socket: a tallypop to park started inside a command under
# the bridge is refused as the second copy, --remove there takes the resident copy
# out of memory; the socket is private and gone after the end and after a signal.
source "$(dirname "$0")/common.bash"

export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
screen_has() { [[ $(screen) == *"$1"* ]]; }
socket_made() { compgen -G "$XDG_RUNTIME_DIR/*.sock" >/dev/null; }

start_program 80 25 ems -- /bin/sh -c \
  '"$0" dos; echo "second:$?"; read x; "$0" --remove; echo "removed:$?"; read y; exit 3' "$BIN"
wait_until 30 screen_has 'second:' || fail "the second copy did not end"
screen_has 'TALLYPOP Already Installed in Memory.' || fail "no refusal: $(screen)"
screen_has 'second:1' || fail "the second copy's status is not 1: $(screen)"
sock=$(compgen -G "$XDG_RUNTIME_DIR/*.sock") || fail "no socket in XDG_RUNTIME_DIR"
[[ $(stat -c %a "$sock") == 600 ]] || fail "the socket's mode is $(stat -c %a "$sock")"
tm send-keys -t e2e Enter
wait_until 20 screen_has 'removed:' || fail "the removal did not end"
screen_has 'TALLYPOP removed from memory.' || fail "no removal message: $(screen)"
screen_has 'removed:0' || fail "the removal's status is not 0: $(screen)"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the command"
[[ $(exit_status) == 3 ]] || fail "exit status $(exit_status), not the command's 3"
! socket_made || fail "the socket is left after the end"
check_terminal_restored

tm kill-server 2>/dev/null
rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
start_program 80 25 ems
wait_until 30 socket_made || fail "the resident machine made no socket"
wait_until 10 test -s "$WORK/pid" || fail "no pid"
kill -TERM "$(cat "$WORK/pid")"
wait_until 30 program_ended || fail "the program did not end on SIGTERM"
[[ $(exit_status) == 143 ]] || fail "exit status $(exit_status) after SIGTERM"
! socket_made || fail "the socket is left after SIGTERM"
check_terminal_restored
echo "PASS resident_socket"
