#!/bin/bash
# A signal while the window is open gives the terminal back: SIGTERM, SIGUSR1,
# SIGSTKFLT and the real-time signals (the C library's own 32 and 33 among them) end
# the program with status 128 + n, a crash signal (SIGSEGV) goes on to kill it.
source "$(dirname "$0")/common.bash"

# ends_on SIGNAL STATUS_TEST: sends SIGNAL to the open calculator, which must end with
# a status that passes STATUS_TEST and leave the terminal restored.
ends_on() {
  tm kill-server 2>/dev/null
  rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
  start_program 80 25
  wait_until 30 window_complete || fail "the window did not open"
  local sig
  for sig in $1; do
    kill -s "$sig" "$(cat "$WORK/pid")"
    sleep 0.5
  done
  wait_until 30 program_ended || fail "the program did not end on signal $1"
  "$2" "$(exit_status)" || fail "exit status $(exit_status) after signal $1"
  [[ ! -s $WORK/out ]] || fail "standard output holds '$(cat -v "$WORK/out")'"
  check_terminal_restored
}

is_143() { [[ $1 == 143 ]]; }
is_138() { [[ $1 == 138 ]]; }
# Killed by SIGSEGV (139), or ended by a sanitizer's report of it (1).
is_crash() { [[ $1 == 139 || $1 == 1 ]]; }

ends_on TERM is_143
ends_on USR1 is_138
ends_on SEGV is_crash
# ignored_here N: signal N is ignored in this script's process, and so in the
# program it starts (GNU make starts its commands with 32 and 33 ignored).
ignored_here() { (($(printf '%d' "0x$(sed -n 's/^SigIgn:\t//p' /proc/$$/status)") >> ($1 - 1) & 1)); }
for n in 16 32 33 34 50 64; do
  if ignored_here "$n"; then
    # A signal ignored at start stays ignored: the program goes on, and SIGTERM ends it.
    is_143() { [[ $1 == 143 ]]; }
    ends_on "$n TERM" is_143
    continue
  fi
  is_128_plus_n() { [[ $1 == $((128 + n)) ]]; }
  ends_on "$n" is_128_plus_n
done
echo "PASS signal"
