#!/bin/bash
# A screen image that stops the start keeps its one-line message, and once the
# terminal is given back one more line on standard error names the file, with its
# directory, and what is wrong with it: cut short, empty, a folder of that name, or
# a data directory without it.
source "$(dirname "$0")/common.bash"

SHIPPED=$(dirname "$BIN")/data/CALCSCRN.CLR
[[ -s $SHIPPED ]] || fail "no shipped screen image beside $BIN"
mkdir "$WORK/empty-data"

# ends_with CASE MESSAGE PROBLEM: the program ends with status 1, MESSAGE, then PROBLEM.
ends_with() {
  wait_until 30 program_ended || fail "$1: the program did not end"
  [[ $(exit_status) == 1 ]] || fail "$1: exit status $(exit_status)"
  check_terminal_restored
  local shown
  shown=$(tm capture-pane -p -J -t e2e | grep -v "^$")
  [[ $(sed -n 1p <<<"$shown") == "$2" ]] || fail "$1: the first line is not '$2'"
  [[ $(sed -n 2p <<<"$shown") == "tallypop: $3" ]] || fail "$1: the second line is not '$3'"
  tm kill-server
  rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
}

head -c 100 "$SHIPPED" >"$WORK/CALCSCRN.CLR"
start_program 80 25
ends_with "cut short" "Error 5 - Program Terminated!" \
  "$WORK/CALCSCRN.CLR is 100 bytes where this screen image needs at least $(stat -c %s "$SHIPPED")"

: >"$WORK/CALCSCRN.CLR"
start_program 80 25
ends_with "empty" "Error 5 - Program Terminated!" \
  "$WORK/CALCSCRN.CLR is 0 bytes where a screen image needs at least 10392"

rm "$WORK/CALCSCRN.CLR"
mkdir "$WORK/CALCSCRN.CLR"
start_program 80 25
ends_with "a folder" "Error 261 - Program Terminated!" \
  "$WORK/CALCSCRN.CLR is a directory, where a regular file is needed"

rmdir "$WORK/CALCSCRN.CLR"
export TALLYPOP_DATA_DIR=$WORK/empty-data
start_program 80 25
ends_with "an empty data directory" "CALCSCRN.CLR Not Found - Program Terminated!" \
  "no CALCSCRN.CLR in $WORK or $WORK/empty-data"
echo "PASS start_files"
