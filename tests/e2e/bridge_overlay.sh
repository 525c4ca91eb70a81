#!/bin/bash
# The calculator over a bridged command leaves no trace: in a 120 x 40 terminal
# full of coloured text, wide characters (some cut by the window's edges), an
# emoji and a combining accent, on the normal screen and on the command's
# alternate one, the screen after the pop-up and Esc is the screen before it, cell
# by cell and colour by colour, with the command's cursor, scrolling region and
# modes; what the command writes next has the command's own pen.
source "$(dirname "$0")/common.bash"

# The command's screen: every row a run of segments in colours of every form,
# shifted by the row so that wide characters fall across the window's edges.
cat >"$WORK/fill.sh" <<'SCRIPT'
[ "$1" = alternate ] && printf '\033[?1049h'
row=1
while [ $row -le 39 ]; do
  printf '\033[%d;%dH' $row $((row % 4 + 1))
  seg=0
  while [ $seg -lt 11 ]; do
    n=$((row * 11 + seg))
    printf '\033[38;2;%d;%d;%dm\033[48;5;%dm漢字\033[1;4;%dm€e\314\201\033[22;24;39;49m😀\033[7mx\033[27m ' \
      $((n * 7 % 256)) $((n * 13 % 256)) $((n * 29 % 256)) $((n % 216 + 16)) $((n % 8 + 30))
    seg=$((seg + 1))
  done
  row=$((row + 1))
done
printf '\033[0m\033[40;1H\033[48;2;200;0;100mthe last row\033[3;38r\033[20;50H\033[38;5;201m\033[?25l'
IFS= read -r line
printf 'afterwards'
exec sleep 600
SCRIPT

# The terminal's modes besides the cursor and the screen in use.
modes() {
  tm display -p -t e2e '#{insert_flag}#{keypad_cursor_flag}#{keypad_flag}#{origin_flag}#{wrap_flag} #{scroll_region_upper},#{scroll_region_lower} #{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag}'
}

# The command hides the cursor last.
written() { [[ $(seen "$1") == *"the last row"*" shown 0 "* ]]; }
unchanged() { [[ $(seen e2e) == "$before" ]]; }
for screen in normal alternate; do
  tm kill-server 2>/dev/null
  start_plain 120 40 /bin/sh "$WORK/fill.sh" "$screen"
  wait_until 10 written plain || fail "$screen: the command with no bridge did not fill its screen"
  [[ $(seen plain | tail -1) == "cursor 49,19 shown 0 alternate $([[ $screen == normal ]]; echo $?)" ]] ||
    fail "$screen: with no bridge: $(seen plain | tail -1)"
  start_program 120 40 ems -- /bin/sh "$WORK/fill.sh" "$screen"
  wait_until 30 written e2e || fail "$screen: the bridged command did not fill its screen"
  before=$(seen e2e)
  before_modes=$(modes)
  tm send-keys -t e2e C-Space
  wait_until 20 window_complete || fail "$screen: the hot key did not pop the calculator up"
  press_escape
  wait_until 20 calculator_gone || fail "$screen: Esc did not close the window"
  wait_until 10 unchanged || {
    differences before "$before" after "$(seen e2e)" >&2
    fail "$screen: the screen after the pop-up is not the screen before it"
  }
  [[ $(modes) == "$before_modes" ]] ||
    fail "$screen: the modes were $before_modes before the pop-up, $(modes) after"

  # The command goes on writing in its own pen, at its own cursor.
  tm send-keys -t plain Enter
  tm send-keys -t e2e Enter
  wait_until 10 screen_has "afterwards" || fail "$screen: the command's output after the pop-up did not show"
  wait_until 5 same_as_plain || fail_unlike_plain "$screen: the command's screen is not that with no bridge"
done
echo "PASS bridge_overlay"
