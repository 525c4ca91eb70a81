#!/bin/sh
# run.sh BUILD_DIR [SECONDS [NAME...]]
# Runs every fuzz target in BUILD_DIR (or the NAMEs given) for SECONDS each, from its
# seeds in the source tree plus the corpus it grew in earlier runs, and prints one line
# per target:
#   fuzz NAME: EXECUTIONS executions, FINDINGS findings
# Crashing inputs go to BUILD_DIR/fuzz-findings/NAME/. Exits 1 when any target found one.
# A target's own libFuzzer options (-max_len, ...) are in NAME.flags beside it, its
# dictionary in NAME.dict; FUZZ_FLAGS adds options to every run (-fork=2, ...).
set -u
build=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#
wanted=" $* "
here=$(cd "$(dirname "$0")" && pwd)
failed=0
summary=""
for exe in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  [ "$wanted" = "  " ] || case "$wanted" in *" $name "*) ;; *) continue ;; esac
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus" "$findings" "$build/fuzz-logs"
  before=$(ls "$findings" | wc -l)
  options=""
  [ -f "$here/$name.flags" ] && options=$(cat "$here/$name.flags")
  [ -f "$here/$name.dict" ] && options="$options -dict=$here/$name.dict"
  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 $options ${FUZZ_FLAGS:-} \
    -artifact_prefix="$findings/" "$corpus" "$here/seeds/$name" >"$log" 2>&1
  rc=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # With -fork=N only the jobs print their stats; the parent's lines carry the sum.
  [ -n "$executions" ] || executions=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
  found=$(($(ls "$findings" | wc -l) - before))
  if [ "$rc" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  line="fuzz $name: ${executions:-0} executions, $found findings"
  [ "$found" -ne 0 ] && { failed=1; line="$line (see $log)"; }
  echo "$line"
  summary="$summary$line
"
done
[ -n "$summary" ] || { echo "no fuzz targets in $build" >&2; exit 1; }
exit $failed
