#!/bin/bash
# A bridged command that asks its terminal for mouse reports gets a click as it
# gets it with no TALLYPOP: in a 120 x 40 terminal, at a cell outside the middle
# 80 x 25, in the encoding it asked for (SGR, or the old one of three bytes), and
# a command that asked for none gets none.
source "$(dirname "$0")/common.bash"

# terminal_click SESSION ROW COL: what the terminal sends its program for a left
# click at ROW, COL (from 1): nothing unless the program asked for mouse reports,
# in SGR form if it asked for that, else in three bytes (each value + 32).
terminal_click() {
  local flags
  flags=$(tm display -p -t "$1" '#{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag} #{mouse_sgr_flag}')
  [[ $flags == 000* ]] && return
  if [[ $flags == *1 ]]; then
    tm send-keys -t "$1" -l "$(printf '\e[<0;%d;%dM\e[<0;%d;%dm' "$3" "$2" "$3" "$2")"
  else
    local at
    at=$(byte $(($3 + 32)))$(byte $(($2 + 32)))
    tm send-keys -t "$1" -l "$(printf '\e[M ')$at$(printf '\e[M#')$at"
  fi
}
byte() { printf "\\$(printf %03o "$1")"; }
# The tracking the terminal was asked for (press and release, motion with a
# button, all motion); the encoding of the bridged one is TALLYPOP's.
tracking() { tm display -p -t "$1" '#{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag}'; }

# What the command asks for (DEC modes: 1000 press and release, 1002 motion with a
# button, 1006 the SGR encoding; one sequence with both, as ncurses sends them), and
# what cat -v shows of a click at row 35, column 90.
cases=(
  '?1000h ?1006h|^[[<0;90;35M^[[<0;90;35m'
  '?1006;1000h|^[[<0;90;35M^[[<0;90;35m'
  '?1002h ?1006h|^[[<0;90;35M^[[<0;90;35m'
  '?1000h|^[[M zC^[[M#zC'
  '|'
)
same_tracking() { [[ $(tracking e2e) == "$(tracking plain)" ]]; }
for case in "${cases[@]}"; do
  modes=${case%%|*} report=${case#*|}
  asks=
  for mode in $modes; do asks+="\\033[$mode"; done
  # Raw before the line that says it is ready: cat -v shows the report at once.
  COMMAND="stty raw -echo; printf '${asks}modes ${modes:-none}\\r\\n'; exec cat -v"
  tm kill-server 2>/dev/null
  start_plain 120 40 /bin/sh -c "$COMMAND"
  plain_ready() { [[ $(tm capture-pane -p -t plain) == *"modes"* ]]; }
  wait_until 10 plain_ready || fail "'$modes': the command with no bridge did not start"
  start_program 120 40 ems -- /bin/sh -c "$COMMAND"
  wait_until 30 screen_has "modes" || fail "'$modes': the bridged command did not start"
  wait_until 5 same_tracking ||
    fail "'$modes': the terminal tracks the mouse as $(tracking e2e), with no bridge as $(tracking plain)"
  terminal_click plain 35 90
  terminal_click e2e 35 90
  plain_clicked() { [[ $(tm capture-pane -p -t plain | sed -n 2p) == "$report" ]]; }
  wait_until 10 plain_clicked ||
    fail "'$modes': with no bridge the click gave '$(tm capture-pane -p -t plain | sed -n 2p)'"
  wait_until 5 same_as_plain || fail_unlike_plain "'$modes': the click reached the bridged command otherwise"
done
echo "PASS bridge_mouse"
