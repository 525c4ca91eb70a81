#!/bin/bash
# The release program resident on disk dies of a signal that cannot wait for the
# orderly end (a crash, SIGSEGV; a second SIGTERM while the first one's end is
# under way): the swap files, which hold the screen under the pop-up, go with it.
source "$(dirname "$0")/common.bash"
use_release_program

swap_files() { compgen -G "$WORK/C1[0-9][0-9]" | sort | tr '\n' ' '; }
swap_files_made() { [[ -f $WORK/C100 && -f $WORK/C101 ]]; }

# dies_of SIGNALS...: the machine resident on disk at its prompt, the signals sent
# at once; the program ends, the terminal restored, and no swap file is left.
dies_of() {
  tm kill-server 2>/dev/null
  rm -f "$WORK"/{exit,stty,pid}
  start_program 80 25 disk
  wait_until 30 swap_files_made || fail "no swap files C100 and C101: $(swap_files)"
  wait_until 20 screen_has 'C:\>' || fail "no prompt"
  local sig
  for sig in "$@"; do kill -s "$sig" "$(cat "$WORK/pid")"; done
  wait_until 30 program_ended || fail "the program did not end on $*"
  [[ -z $(swap_files) ]] || fail "swap files left after $*: $(swap_files)"
  check_terminal_restored
}

dies_of SEGV
[[ $(exit_status) == 139 ]] || fail "exit status $(exit_status) after SIGSEGV"
dies_of TERM TERM
[[ $(exit_status) == 143 ]] || fail "exit status $(exit_status) after two SIGTERMs"
echo "PASS crash_swap_files"
