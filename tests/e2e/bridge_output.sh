#!/bin/bash
# A host command's output that libvterm alone gets wrong: a REP (CSI n b) before
# anything was printed, which would loop for ever and hang the machine, and a
# character cut between two writes with a pause between them. The command's later
# output shows, the cut character shows whole, and the machine ends with the
# command's exit status.
source "$(dirname "$0")/common.bash"


start_program 80 25 ems -- /bin/sh -c \
  'printf "\033[5b"; printf "cut:\303"; sleep 0.5; printf "\251:whole\n"; echo after; read x; exit 3'
wait_until 30 screen_has 'after' || fail "the command's output after the REP did not show"
screen_has 'cut:é:whole' || fail "the character cut between two writes did not show whole"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the command"
[[ $(exit_status) == 3 ]] || fail "exit status $(exit_status), not the command's 3"
check_terminal_restored
echo "PASS bridge_output"
