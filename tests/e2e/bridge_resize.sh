#!/bin/bash
# A bridged command that redraws its whole screen when its terminal is resized,
# on the normal screen and on its alternate screen: after each resize of the
# terminal it sees the new size and the terminal shows its redraw, cell by cell,
# as with no TALLYPOP in a terminal resized the same way.
source "$(dirname "$0")/common.bash"

# The command draws its size, a coloured corner at the bottom right and a wide
# character across the middle, again on every SIGWINCH.
cat >"$WORK/redraw.sh" <<'SCRIPT'
[ "$1" = alternate ] && printf '\033[?1049h'
draw() {
  set -- $(stty size)
  printf '\033[H\033[2J\033[1;33msize %s %s\033[0m' "$1" "$2"
  printf '\033[%d;%dH\033[48;2;0;90;160m漢\033[0m' $(($1 / 2)) $(($2 / 2))
  printf '\033[%d;%dH\033[38;5;196mX\033[0m\033[2;1H' "$1" "$2"
}
trap draw WINCH
draw
i=0
while [ $i -lt 900 ]; do sleep 0.1; i=$((i + 1)); done
SCRIPT

sizes=("100 30" "140 45" "80 25" "120 40")
for screen in normal alternate; do
  tm kill-server 2>/dev/null
  start_plain 120 40 /bin/sh "$WORK/redraw.sh" "$screen"
  plain_shows() { [[ $(tm capture-pane -p -t plain | head -1) == "size $1" ]]; }
  wait_until 10 plain_shows "40 120" || fail "$screen: the command with no bridge did not draw"
  start_program 120 40 ems -- /bin/sh "$WORK/redraw.sh" "$screen"
  wait_until 30 screen_has "size 40 120" || fail "$screen: the bridged command did not draw"
  wait_until 5 same_as_plain || fail_unlike_plain "$screen: the first drawing differs"
  for size in "${sizes[@]}"; do
    read -r cols rows <<<"$size"
    tm resize-window -t plain -x "$cols" -y "$rows"
    wait_until 10 plain_shows "$rows $cols" ||
      fail "$screen: the command with no bridge did not redraw at $cols x $rows"
    tm resize-window -t e2e -x "$cols" -y "$rows"
    wait_until 10 same_as_plain ||
      fail_unlike_plain "$screen: the redraw at $cols x $rows differs from that with no bridge"
  done
done
echo "PASS bridge_resize"
