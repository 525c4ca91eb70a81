#!/bin/bash
# The release program resident in EMS and in DOS memory over a bridged command that
# ignores the hang-up, as does the job it started: closing the terminal, or SIGHUP
# with the terminal still there, ends the machine in order (status 129 after
# SIGHUP) and leaves nothing: no socket, and neither the command nor its job, which
# are killed after their grace period.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40
use_release_program

export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket_made() { compgen -G "$XDG_RUNTIME_DIR/*.sock" >/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# The command and its job ignore SIGHUP; the job is in the command's process group.
COMMAND='trap "" HUP; sleep 1000 & echo $! > job.pid; echo $$ > child.pid; echo child-up; wait'

# start MODE: the machine resident in MODE over the command, its pids read.
start() {
  tm kill-server 2>/dev/null
  rm -f "$WORK"/{exit,stty,pid,child.pid,job.pid}
  start_program "$TERM_COLS" "$TERM_ROWS" "$1" -- /bin/sh -c "$COMMAND"
  wait_until 30 screen_has 'child-up' || fail "$1: the bridged command did not start"
  wait_until 10 socket_made || fail "$1: no socket"
  machine=$(cat "$WORK/pid") child=$(cat "$WORK/child.pid") job=$(cat "$WORK/job.pid")
}

# nothing_left WHAT: the machine, the command, its job and the socket are gone.
nothing_left() {
  wait_until 20 ended "$machine" || fail "$1: tallypop still runs"
  wait_until 10 ended "$child" || fail "$1: the bridged command still runs"
  wait_until 10 ended "$job" || fail "$1: the command's job (sleep 1000) still runs"
  ! socket_made || fail "$1: the socket is left: $(ls "$XDG_RUNTIME_DIR")"
}

for mode in ems dos; do
  start "$mode"
  tm kill-server
  nothing_left "$mode, the terminal closed"

  start "$mode"
  kill -HUP "$machine"
  wait_until 30 program_ended || fail "$mode: the program did not end on SIGHUP"
  [[ $(exit_status) == 129 ]] || fail "$mode: exit status $(exit_status) after SIGHUP"
  nothing_left "$mode, SIGHUP"
  check_terminal_restored
done
echo "PASS resident_hangup"
