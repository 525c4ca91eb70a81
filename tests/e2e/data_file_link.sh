#!/bin/bash
# The user's own symbolic link to the shipped screen image (CALCSCRN.CLR in the
# current directory) is followed: the window opens from it. A link that ends in
# something other than a regular file is refused as that file would be (261).
source "$(dirname "$0")/common.bash"

ln -s "$(dirname "$BIN")/data/CALCSCRN.CLR" "$WORK/CALCSCRN.CLR"
start_program 80 25
wait_until 30 window_complete || fail "the window did not open from the linked screen image"
press_escape
wait_until 30 program_ended || fail "Esc did not end the program"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status)"

tm kill-server
rm -f "$WORK"/{exit,stty,pid} "$WORK/CALCSCRN.CLR"
ln -s /dev/null "$WORK/CALCSCRN.CLR"
E2E_STDOUT=/dev/null start_program 80 25 2>/dev/null
wait_until 30 program_ended || fail "a link to /dev/null did not end the program"
[[ $(exit_status) == 1 ]] || fail "exit status $(exit_status) for a link to /dev/null"
check_terminal_restored
echo "PASS data_file_link"
