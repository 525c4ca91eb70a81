#!/bin/bash
# A bridged command in a 120 x 40 terminal looks as it does with no TALLYPOP in a
# terminal of the same size: the size it sees, true colours and 256 colours, the
# attributes, and characters the PC's code page lacks (wide ones, an emoji, a
# letter with a combining accent), cell by cell.
source "$(dirname "$0")/common.bash"

# What the command prints after its size: a printf format a line.
lines=(
  '\033[38;2;255;128;0mORANGE\033[0m true colour\n'
  '\033[48;2;0;64;128m NAVY \033[0m \033[38;2;1;2;3;48;2;250;251;252mnear black on near white\033[0m\n'
  '\033[38;5;208m208\033[48;5;22m on 22\033[0m \033[38;5;244mgrey 244\033[0m 256 colours\n'
  '\033[91mbright red\033[0m \033[30;107mblack on bright white\033[0m sixteen colours\n'
  '\033[1mbold\033[0m \033[2mdim\033[0m \033[3mitalic\033[0m \033[4munderlined\033[0m \033[5mblinking\033[0m \033[7mreverse\033[0m \033[9mstruck\033[0m \033[8mhidden\033[0m\n'
  '€ 漢字 😀 e\314\201 ½ ╬ beyond and within code page 437\n'
  'the end\n'
)
{
  echo 'echo "size $(stty size)"'
  for line in "${lines[@]}"; do echo "printf '$line'"; done
  echo 'exec sleep 600'
} >"$WORK/show.sh"

start_plain 120 40 /bin/sh "$WORK/show.sh"
plain_has() { [[ $(tm capture-pane -p -t plain) == *"the end"* ]]; }
wait_until 10 plain_has || fail "the command with no bridge did not print its lines"
[[ $(tm capture-pane -p -t plain | head -1) == "size 40 120" ]] ||
  fail "the command with no bridge saw '$(tm capture-pane -p -t plain | head -1)'"

start_program 120 40 ems -- /bin/sh "$WORK/show.sh"
wait_until 30 screen_has 'the end' || fail "the bridged command's lines did not show"
wait_until 5 same_as_plain || fail_unlike_plain "the bridged command does not look as with no bridge"
echo "PASS bridge_plain_output"
