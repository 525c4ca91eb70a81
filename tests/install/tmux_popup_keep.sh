#!/bin/bash
# tallypop-tmux keeps the calculator from one popup to the next: a popup opens
# with the display and tape the last one left (it runs the calculator with --keep),
# and --quick given to it opens the popup's window without a stage of its animation.
# usage: tmux_popup_keep.sh path/to/tallypop
source "$(dirname "$0")/../e2e/common.bash"

source "$(dirname "$0")/popup_tmux.bash"
start_popup_tmux --quick
STATE=$WORK/state/tallypop/calculator.state

# pop_up: opens the popup and waits for its whole window; no frame shows a stage.
pop_up() {
  tm send-keys -t e2e C-b C
  local i
  for ((i = 0; i < 150; i++)); do
    window_complete && return 0
    animation_stage && fail "the popup showed a stage of the opening under --quick"
    sleep 0.2
  done
  fail "the popup did not show the calculator"
}
close() {
  press_escape
  wait_until 30 popup_done || fail "tallypop-tmux did not finish after Esc"
}

pop_up
type_text '6*7='
wait_until 10 display_is ' 42' || fail "6*7= shows '$(display_line)' in the popup"
tape=$(screen | sed -n '6,7p')
close
[[ -f $STATE ]] || fail "the popup kept no state"
pop_up
display_is ' 42' || fail "the next popup opened with '$(display_line)', not 42"
[[ $(screen | sed -n '6,7p') == "$tape" ]] || fail "the next popup opened with another tape"
type_text '+1='
wait_until 10 display_is ' 43' || fail "42+1= shows '$(display_line)'"
close
pop_up
display_is ' 43' || fail "the third popup opened with '$(display_line)'"
close
echo "PASS tmux_popup_keep"
