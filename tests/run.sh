#!/bin/sh
# run.sh BUILD_DIR [JOBS [CTEST_OPTION...]]
# Runs every test of BUILD_DIR (or those the options pick, -R e2e_) with ctest, JOBS at
# a time (default: one per processor), and prints what a reader needs: the complete
# output of each test that fails, each test that was skipped, and ctest's summary. The
# line of each test that passed is left out; on a terminal one line, written over,
# names the last one. Exits with ctest's status.
set -u
build=$1
jobs=${2:-$(nproc)}
[ $# -ge 2 ] && shift 2 || shift $#
status=$(mktemp)
trap 'rm -f "$status"' EXIT
tty=0 cols=80
if [ -t 1 ]; then
  tty=1
  cols=$(stty size 2>/dev/null </dev/tty | cut -d' ' -f2)
  [ "${cols:-0}" -gt 0 ] 2>/dev/null || cols=80
fi
{
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300 "$@" 2>&1)
  echo $? >"$status"
} | awk -v tty="$tty" -v cols="$cols" '
  # ctest -j announces each test as it starts and prints one line when it ends.
  /^ *Start +[0-9]+: / { next }
  /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/ {
    # "k/n name", cut to the width of the terminal, so that \r goes back over all of it.
    if (tty) { printf "\r\033[K%s", substr($1 " " $4, 1, cols - 1); over = 1 }
    next
  }
  {
    if (over) { printf "\r\033[K"; over = 0 }
    print
    fflush()
  }
  END { if (over) printf "\r\033[K" }
'
rc=$(cat "$status")
exit "${rc:-1}"
