# Shared helpers of the end-to-end scripts: each runs the real program in a private
# tmux server (its own socket, no user configuration) inside a scratch directory.
# Source it with the program's path as $1.

set -u
export LC_ALL=C.UTF-8

BIN=$(readlink -f "${1:?usage: $0 path/to/tallypop}")
NAME=$(basename "$0" .sh)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-e2e-$NAME.XXXXXX")
SOCKET="tallypop-e2e-$NAME-$$"

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# use_release_program: the script drives the release build's program (its real
# task stack size and speed) instead of the one it was given: the path in
# $TALLYPOP_RELEASE_PROGRAM, which ctest sets (`make test` builds it first).
use_release_program() {
  local release=${TALLYPOP_RELEASE_PROGRAM:-}
  [[ -n $release && -x $release ]] ||
    { echo "FAIL ($NAME): no release program at '${release}' (make build makes it)" >&2; exit 1; }
  BIN=$(readlink -f "$release")
}

# terminal_sizes SIZE...: the script runs in a terminal of each SIZE (COLSxROWS),
# one run per size: ctest gives the run's size in $E2E_SIZE (tests/CMakeLists.txt
# reads this line); alone, the script takes the first. Sets TERM_COLS and TERM_ROWS.
terminal_sizes() {
  local size=${E2E_SIZE:-$1}
  [[ " $* " == *" $size "* ]] ||
    { echo "FAIL ($NAME): E2E_SIZE '$size' is none of $*" >&2; exit 1; }
  TERM_COLS=${size%x*} TERM_ROWS=${size#*x}
}

# Where the machine's 80 x 25 screen starts in the terminal (0-based offsets): the
# centre of a larger terminal. start_program sets them.
ORIGIN_ROW=0 ORIGIN_COL=0
set_origin() {
  ORIGIN_ROW=0 ORIGIN_COL=0
  if (($1 >= 80 && $2 >= 25)); then
    ORIGIN_COL=$((($1 - 80) / 2)) ORIGIN_ROW=$((($2 - 25) / 2))
  fi
}

cleanup() {
  tm kill-server 2>/dev/null
  # The server leaves its socket behind; where -L puts it.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($NAME): $*" >&2
  echo "--- screen ---" >&2
  tm capture-pane -p -t e2e >&2 2>/dev/null
  exit 1
}

# start_program COLS ROWS [ARGS...]: runs the program in a COLS x ROWS terminal, in
# $WORK (or the directory $E2E_CWD).
# Its pid lands in $WORK/pid, its standard output in $WORK/out (or $E2E_STDOUT), its exit status in
# $WORK/exit and the terminal's modes after it in $WORK/stty; the pane then stays.
start_program() {
  local cols=$1 rows=$2
  shift 2
  set_origin "$cols" "$rows"
  cat >"$WORK/run.sh" <<'EOF'
#!/bin/sh
cd "$(dirname "$0")"
bin=$1
shift
sh -c 'echo $$ > pid.tmp && mv pid.tmp pid && cd "$E2E_CWD" && exec "$@"' sh "$bin" "$@" > "${E2E_STDOUT:-out}"
echo $? > exit.tmp && mv exit.tmp exit
stty -a > stty
exec sleep 600
EOF
  chmod +x "$WORK/run.sh"
  # A plain TERM (or $E2E_TERM) and no COLORTERM from the caller: the same colours
  # everywhere.
  new_session e2e "$cols" "$rows" \
    env -u COLORTERM TERM="${E2E_TERM:-xterm-256color}" E2E_STDOUT="${E2E_STDOUT:-out}" \
    E2E_CWD="${E2E_CWD:-$WORK}" \
    "$WORK/run.sh" "$BIN" "$@"
}

# new_session NAME COLS ROWS COMMAND...: a session of that size running COMMAND in
# $WORK. A server killed just before may still hold the socket for a moment.
new_session() {
  local name=$1 cols=$2 rows=$3
  shift 3
  local try error
  for try in 1 2 3 4 5 6 7 8 9 10; do
    error=$(tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "$WORK" "$@" 2>&1) && return 0
    sleep 0.2
  done
  fail "tmux would not start $name: $error"
}

screen() { tm capture-pane -p -t e2e; }

# row N of the screen (counted from 1)
screen_row() { screen | sed -n "${1}p"; }

# row N of the machine's screen (counted from 1), without its trailing blanks.
machine_row() {
  local line
  line=$(screen_row $(($1 + ORIGIN_ROW)))
  line=${line:ORIGIN_COL:80}
  printf '%s' "${line%"${line##*[! ]}"}"
}

# The display line: row 3, columns 12-36.
display_line() {
  local line
  line=$(machine_row 3)
  printf '%s' "${line:11:25}"
}

# wait_until TIMEOUT_S COMMAND...: polls COMMAND every 0.2 s until it succeeds.
wait_until() {
  local limit=$(($1 * 5))
  shift
  local i
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# The complete window: its title and the last row of keys are drawn.
window_complete() {
  local s
  s=$(screen)
  [[ $s == *"TALLYPOP"* && $s == *"Float  Bin   Oct   Dec   Hex"* && $s == *"π     0     .    +/-"* ]]
}

window_gone() { [[ $(screen) != *"TALLYPOP"* ]]; }
# The screen shows the text; the calculator's keys are gone (a host screen may
# still say TALLYPOP).
screen_has() { [[ $(screen) == *"$1"* ]]; }
calculator_gone() { [[ $(screen) != *"Float  Bin   Oct   Dec   Hex"* ]]; }

# A stage of the window's animation: a window whose bottom row (row 24) ends in its
# corner before column 72, where the complete window's does. (A frame still
# arriving is drawn from the top down, so it ends without the corner.)
animation_stage() {
  local row
  row=$(machine_row 24)
  [[ $row == *"╚"*"╝" && ${#row} -lt 72 ]]
}

# The newest tape line: row 7, columns 42-70.
tape_line() {
  local line
  line=$(machine_row 7)
  printf '%s' "${line:41:29}"
}

tape_has() { [[ $(tape_line) == *"$1"* ]]; }

display_is() { [[ $(display_line) == *"$1" ]]; }

program_ended() { [[ -s $WORK/exit ]]; }

exit_status() { cat "$WORK/exit"; }

type_text() { tm send-keys -t e2e -l "$1"; }

# click ROW COL: a left button press and release (SGR 1006 mouse report) on the
# machine's screen.
click() {
  local row=$(($1 + ORIGIN_ROW)) col=$(($2 + ORIGIN_COL))
  tm send-keys -t e2e -l "$(printf '\e[<0;%d;%dM\e[<0;%d;%dm' "$col" "$row" "$col" "$row")"
}

press_escape() { tm send-keys -t e2e Escape; }

# The terminal is back as it was: main screen, no mouse reports, cooked mode.
check_terminal_restored() {
  [[ $(tm display -p -t e2e '#{alternate_on}') == 0 ]] || fail "still on the alternate screen"
  [[ $(tm display -p -t e2e '#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}') == 000 ]] ||
    fail "mouse reports still on"
  wait_until 10 test -s "$WORK/stty" || fail "no terminal modes recorded"
  grep -Eq '(^| )icanon( |$)' "$WORK/stty" || fail "terminal left without line editing"
  grep -Eq '(^| )echo( |$)' "$WORK/stty" || fail "terminal left without echo"
}

# seen SESSION [CAPTURE-OPTIONS...]: what a user sees in the session's pane, or in
# the rows the options name (-S - takes the scrollback too), with
# tests/e2e/tools/screen_cells (a line a row, each run of characters headed by its
# colours and attributes, no trailing blanks that show nothing), then its cursor;
# two panes that look alike give the same text, whatever cells each terminal keeps.
seen() {
  local session=$1 cols capture=$WORK/capture
  shift
  cols=$(tm display -p -t "$session" '#{pane_width}')
  tm capture-pane -p -e -t "$session" "$@" >"$capture"
  "${E2E_SCREEN_CELLS:?the screen_cells tool}" "$(wc -l <"$capture")" "$cols" <"$capture"
  tm display -p -t "$session" 'cursor #{cursor_x},#{cursor_y} shown #{cursor_flag} alternate #{alternate_on}'
}

# start_plain COLS ROWS COMMAND...: COMMAND with no TALLYPOP, in a session "plain" of
# the same server, in a terminal of that size, in $WORK, with the TERM a bridged
# command gets: what the same command under the bridge should look like.
start_plain() {
  local cols=$1 rows=$2
  shift 2
  new_session plain "$cols" "$rows" env -u COLORTERM TERM=xterm-256color "$@"
}

# same_as_plain [CAPTURE-OPTIONS...]: the bridged command's terminal (e2e) shows
# what the plain one shows, cell by cell.
same_as_plain() { [[ $(seen e2e "$@") == "$(seen plain "$@")" ]]; }

# differences NAME_A SEEN_A NAME_B SEEN_B: the rows where two screens differ (the
# first ten), each from a little before its first difference.
differences() {
  local -a a b
  mapfile -t a <<<"$2"
  mapfile -t b <<<"$4"
  local rows=$((${#a[@]} > ${#b[@]} ? ${#a[@]} : ${#b[@]})) i k from shown=0 x y
  for ((i = 0; i < rows; i++)); do
    x=${a[i]-} y=${b[i]-}
    [[ $x == "$y" ]] && continue
    if ((++shown <= 10)); then
      k=0
      while ((k < ${#x})) && [[ ${x:k:1} == "${y:k:1}" ]]; do k=$((k + 1)); done
      from=$((k > 40 ? k - 40 : 0))
      printf 'row %d, from character %d:\n  %-8s %s\n  %-8s %s\n' $((i + 1)) "$from" \
        "$1:" "${x:from:140}" "$3:" "${y:from:140}"
    fi
  done
  ((shown <= 10)) || echo "($shown rows differ)"
}

# fail_unlike_plain WHAT [CAPTURE-OPTIONS...]: fails with the rows that differ.
fail_unlike_plain() {
  local what=$1
  shift
  differences "plain" "$(seen plain "$@")" "bridged" "$(seen e2e "$@")" >&2
  fail "$what"
}
