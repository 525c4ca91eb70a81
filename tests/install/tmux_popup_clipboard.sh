#!/bin/bash
# tallypop-tmux --clipboard: the value the Paste key ends the popup with goes to the
# clipboard through tmux, as its set-clipboard option allows: with "on" into a paste
# buffer and on to the client's terminal (here the outer test tmux, which keeps what
# it receives in a buffer of its own), with "off" nowhere. The pane is typed the value
# in either case.
# usage: tmux_popup_clipboard.sh path/to/tallypop
source "$(dirname "$0")/../e2e/common.bash"
source "$(dirname "$0")/popup_tmux.bash"

# The inner client's terminal (the outer tmux's pane) takes the clipboard sequence.
POPUP_TMUX_CONF="set -g set-clipboard on
set -as terminal-features ',*:clipboard'"
start_popup_tmux --clipboard --quick
tm set -g set-clipboard on
pane_is() { [[ $(ti capture-pane -p -t "$target" | tr -d '\n') == "$1" ]]; }

pop_up_and_paste() {
  rm -rf "$WORK/state"
  tm send-keys -t e2e C-b C
  wait_until 30 window_complete || fail "the popup did not show the calculator"
  type_text "$1"
  wait_until 10 display_is "$2" || fail "$1 shows '$(display_line)' in the popup"
  click 12 44
  wait_until 30 popup_done || fail "tallypop-tmux did not finish after the paste key"
}

pop_up_and_paste '12345678*98765432=' '1.2193262210029D+15'
wait_until 10 pane_is '1.2193262210029E+15' || fail "the pane holds '$(ti capture-pane -p -t "$target")'"
inner_buffer_is() { [[ $(ti show-buffer 2>/dev/null) == "$1" ]]; }
outer_buffer_is() { [[ $(tm show-buffer 2>/dev/null) == "$1" ]]; }
inner_buffer_is '1.2193262210029E+15' || fail "tmux's paste buffer holds '$(ti show-buffer 2>&1)'"
wait_until 10 outer_buffer_is '1.2193262210029E+15' ||
  fail "the client's terminal got '$(tm show-buffer 2>&1)' for its clipboard"

# set-clipboard off: nothing goes to the clipboard, the pane still gets the value.
ti set -g set-clipboard off
ti delete-buffer
tm delete-buffer
pop_up_and_paste '6*7=' ' 42'
wait_until 10 pane_is '1.2193262210029E+1542' || fail "the pane holds '$(ti capture-pane -p -t "$target")'"
sleep 1
[[ -z $(ti list-buffers) ]] || fail "with set-clipboard off tmux got '$(ti show-buffer)'"
[[ -z $(tm list-buffers) ]] || fail "with set-clipboard off the terminal got '$(tm show-buffer)'"
echo "PASS tmux_popup_clipboard"
