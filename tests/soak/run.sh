#!/bin/sh
# Soaks the program in BUILD_DIR for SECONDS in each mode (side by side), seed SEED
# for the first mode and one more for each next, and prints one line per mode:
#   soak MODE: seed S, K keys, P pop-ups, C computations checked, ... F findings
# Each mode works in BUILD_DIR/soak/MODE/ (the program's drive, its standard error
# per start, findings.log). Exits 1 when any mode found something.
set -u
build=$1
seconds=${2:-300}
seed=${3:-$(date +%s)}
modes=${4:-once ems disk dos kitty}
echo "soak: $seconds s per mode, seed $seed ($modes); replay with SOAK_SEED=$seed"
# The sanitizers stop the program at their first report, which goes to its
# standard error (a log per start).
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
pids=""
n=0
for mode in $modes; do
  dir="$build/soak/$mode"
  rm -rf "$dir"
  mkdir -p "$dir"
  "$build/tests/tallypop_soak" --program "$build/tallypop" --mode "$mode" --seconds "$seconds" \
    --seed $((seed + n)) --dir "$dir" >"$dir/summary" 2>"$dir/progress" &
  pids="$pids $!"
  n=$((n + 1))
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
for mode in $modes; do cat "$build/soak/$mode/summary"; done
exit $failed
