#!/bin/bash
# --help and --version answer on standard output with status 0; a bad command line
# gets the usage on standard error and status 2; a start without a terminal is a
# start-up error the program reports, status 1.
# usage: command_line.sh path/to/tallypop
set -u
export LC_ALL=C.UTF-8
BIN=${1:?usage: $0 path/to/tallypop}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-cmdline.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL (command_line): $*" >&2
  exit 1
}

# run ARGS...: status in $status, standard output in $WORK/out, standard error in $WORK/err.
run() {
  status=0
  setsid -w "$BIN" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null || status=$?
}

run --version
[[ $status == 0 ]] || fail "--version: status $status"
grep -qxE 'tallypop [0-9]+\.[0-9]+\.[0-9]+' "$WORK/out" || fail "--version printed '$(cat "$WORK/out")'"
[[ $(wc -l <"$WORK/out") == 1 && ! -s $WORK/err ]] || fail "--version printed more than its line"

for help in --help -h; do
  run "$help"
  [[ $status == 0 ]] || fail "$help: status $status"
  grep -q '^usage: tallypop' "$WORK/out" || fail "$help printed no usage"
  grep -q -- '--version' "$WORK/out" || fail "$help does not list --version"
  [[ ! -s $WORK/err ]] || fail "$help wrote to standard error"
done

for args in "--no-such-option" "--lpt1"; do
  # shellcheck disable=SC2086
  run $args
  [[ $status == 2 ]] || fail "'$args': status $status, not 2"
  [[ ! -s $WORK/out ]] || fail "'$args' wrote to standard output"
  grep -q 'usage: tallypop' "$WORK/err" || fail "'$args' gave no usage: $(cat "$WORK/err")"
done

# setsid leaves the program without a controlling terminal.
run
[[ $status == 1 ]] || fail "without a terminal: status $status, not 1"
grep -q '^tallypop: .*terminal' "$WORK/err" || fail "without a terminal it said '$(cat "$WORK/err")'"
[[ ! -s $WORK/out ]] || fail "without a terminal it wrote to standard output"
echo "PASS command_line"
