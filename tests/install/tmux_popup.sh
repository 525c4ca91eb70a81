#!/bin/bash
# tallypop-tmux from a key binding: the calculator opens in a popup over the active
# pane, and the value the Paste key writes is typed into that pane; Esc types nothing,
# and a failed start is told on the status line. When the pane has closed meanwhile,
# the value lands in a paste buffer and no other pane gets it. The pane gets the
# whole value shown, with E for the exponent. Typed at a shell prompt, it pastes
# into that shell's pane.
# usage: tmux_popup.sh path/to/tallypop
source "$(dirname "$0")/../e2e/common.bash"
source "$(dirname "$0")/popup_tmux.bash"
start_popup_tmux
# Each popup here starts fresh: the state it keeps for the next goes before the
# prefix key opens the next (tmux_popup_keep.sh tries the keeping).

pane_text() { ti capture-pane -p -t "$1" | tr -d '\n'; }
pane_is() { [[ $(pane_text "$1") == "$2" ]]; }

# pop_up_and_paste KEYS SHOWN: opens the popup, types KEYS, waits for SHOWN and
# presses the Paste key.
pop_up_and_paste() {
  rm -rf "$WORK/state" && tm send-keys -t e2e C-b C
  wait_until 30 window_complete || fail "the popup did not show the calculator"
  type_text "$1"
  wait_until 10 display_is "$2" || fail "$1 shows '$(display_line)' in the popup"
  click 12 44
  wait_until 30 popup_done || fail "tallypop-tmux did not finish after the paste key"
}

pop_up_and_paste '6*7=' ' 42'
wait_until 10 pane_is "$target" 42 || fail "the pane holds '$(pane_text "$target")', not 42"
# A value that starts with a minus sign is text too, not an option of send-keys.
pop_up_and_paste '5-47=' '-42'
wait_until 10 pane_is "$target" 42-42 || fail "the pane holds '$(pane_text "$target")', not 42-42"
# The whole value shown, with E for D, as the pane's program reads it.
pop_up_and_paste '1/7000000=' '1.42857142857143D-07'
typed=42-421.42857142857143E-07
wait_until 10 pane_is "$target" "$typed" ||
  fail "the pane holds '$(pane_text "$target")', not $typed"

# Esc closes the popup and types nothing.
rm -rf "$WORK/state" && tm send-keys -t e2e C-b C
wait_until 30 window_complete || fail "the popup did not open for Esc"
press_escape
wait_until 30 popup_done || fail "tallypop-tmux did not finish after Esc"
pane_is "$target" "$typed" || fail "after Esc the pane holds '$(pane_text "$target")'"

# Ctrl+Z cannot stop a popup no shell could continue: the calculator stays, and
# Ctrl+C then closes it quietly, typing nothing.
tm send-keys -t e2e C-b C
wait_until 30 window_complete || fail "the popup did not open for Ctrl+Z"
type_text "9"
tm send-keys -t e2e C-z
type_text "1"
wait_until 10 display_is " 91" || fail "after Ctrl+Z the popup shows '$(display_line)'"
tm send-keys -t e2e C-c
wait_until 30 popup_done || fail "tallypop-tmux did not finish after Ctrl+C"
pane_is "$target" "$typed" || fail "after Ctrl+C the pane holds '$(pane_text "$target")'"
[[ $(screen) != *"status 130"* ]] || fail "Ctrl+C was told as a failure: $(screen)"

# The program's own error outlives its popup on the status line, naming the file and
# what is wrong with it, and leaves the pane as it was (a failing run-shell would show
# its status over the pane). Each message replaces the one before.
status_says() { [[ $(screen) == *"$1"* ]]; }
ti set-environment -g TALLYPOP_DATA_DIR "$WORK/no-data"
rm -rf "$WORK/state" && tm send-keys -t e2e C-b C
wait_until 30 status_says "no CALCSCRN.CLR in $WORK or " ||
  fail "no message of the failed start: $(screen)"
[[ $(ti display -p -t "$target" '#{pane_in_mode}') == 0 ]] || fail "the pane was put in a mode"
ti set-environment -gu TALLYPOP_DATA_DIR
wait_until 30 popup_done || fail "tallypop-tmux did not finish after the failed start"
head -c 100 "$(dirname "$BIN")/data/CALCSCRN.CLR" >"$WORK/CALCSCRN.CLR"
tm send-keys -t e2e C-b C
wait_until 30 status_says "$WORK/CALCSCRN.CLR is 100 bytes where" ||
  fail "no message of the cut-short screen image: $(screen)"
rm "$WORK/CALCSCRN.CLR"
wait_until 30 popup_done || fail "tallypop-tmux did not finish after the cut-short file"

# A client too small for the popup is told what it needs, and nothing is opened.
tm resize-window -t e2e -x 70 -y 20
client_is() { [[ $(ti list-clients -F '#{client_width}x#{client_height}') == "$1" ]]; }
wait_until 10 client_is 70x20 || fail "the inner client did not shrink"
tm send-keys -t e2e C-b C
need=$(tmux -V | grep -q '^tmux 3\.2' && echo '82 x 27' || echo '80 x 25')
wait_until 30 status_says "a client of at least $need is needed" ||
  fail "no message of the small client: $(screen)"
wait_until 30 popup_done || fail "tallypop-tmux did not finish for the small client"
tm resize-window -t e2e -x 80 -y 25
wait_until 10 client_is 80x25 || fail "the inner client did not grow again"

# The pane under the popup closes while the calculator is up.
other=$(ti split-window -P -F '#{pane_id}' -t "$target" cat) || fail "no second pane"
ti select-pane -t "$target"
rm -rf "$WORK/state" && tm send-keys -t e2e C-b C
wait_until 30 window_complete || fail "the popup did not show the calculator again"
ti kill-pane -t "$target"
type_text '2^5='
wait_until 10 display_is ' 32' || fail "2^5= shows '$(display_line)' in the popup"
click 12 44
wait_until 30 window_gone || fail "the popup did not close after the paste key"
buffer_is() { [[ $(ti show-buffer 2>/dev/null) == "$1" ]]; }
wait_until 10 buffer_is 32 || fail "the paste buffer holds '$(ti show-buffer 2>&1)', not 32"
[[ -z $(pane_text "$other") ]] || fail "the other pane received '$(pane_text "$other")'"

# Typed at a shell prompt: the popup opens over that pane and the value comes back
# as type-ahead for the shell's next command line.
shell=$(ti new-window -P -F '#{pane_id}' "env PS1='$ ' /bin/sh") || fail "no shell window"
wait_until 10 pane_is "$shell" '$' || fail "the shell shows '$(pane_text "$shell")'"
rm -rf "$WORK/state"
type_text "$POPUP"
tm send-keys -t e2e Enter
wait_until 30 window_complete || fail "the popup did not open from the shell prompt"
type_text '6*7='
wait_until 10 display_is ' 42' || fail "6*7= shows '$(display_line)' in the popup"
click 12 44
wait_until 30 popup_done || fail "tallypop-tmux did not finish from the shell prompt"
# The shell reads the typed 42 as its next command line.
tm send-keys -t e2e Enter
shell_ran_42() { [[ $(pane_text "$shell") == *"42: not found"* ]]; }
wait_until 10 shell_ran_42 || fail "the shell did not read 42: '$(pane_text "$shell")'"
echo "PASS tmux_popup"
