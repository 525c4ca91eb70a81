#!/bin/bash
# --clipboard: the Paste key also puts the value on the terminal's clipboard (OSC 52),
# here a tmux whose set-clipboard is on, so that the value lands in its paste buffer.
# The text is the one host programs get, the whole value with E for D, in each route:
# standard output, the machine's prompt (which is typed the PC's fifteen keys) and a
# bridged host command. Without --clipboard nothing reaches the clipboard.
source "$(dirname "$0")/common.bash"

hot_key() { tm send-keys -t e2e C-Space; }
buffer_is() { [[ $(tm show-buffer 2>/dev/null) == "$1" ]]; }
run_again() {
  tm kill-server 2>/dev/null
  rm -f "$WORK/exit" "$WORK/pid" "$WORK/out" "$WORK/stty"
  start_program 80 25 "$@"
  tm set -g set-clipboard on
}
BIG='1.2193262210029E+15'

# Run once: standard output and the clipboard.
run_again --clipboard --quick
wait_until 30 window_complete || fail "the window did not open"
type_text '12345678*98765432='
wait_until 10 display_is '1.2193262210029D+15' || fail "the product shows '$(display_line)'"
click 12 44 # Paste
wait_until 30 program_ended || fail "the program did not end after Paste"
[[ $(cat "$WORK/out") == "$BIG" ]] || fail "standard output holds '$(cat "$WORK/out")'"
wait_until 10 buffer_is "$BIG" || fail "the clipboard holds '$(tm show-buffer 2>&1)'"
check_terminal_restored

# Without --clipboard, the clipboard is left alone.
run_again --quick
wait_until 30 window_complete || fail "the window did not open without --clipboard"
type_text '6*7='
wait_until 10 display_is ' 42' || fail "6*7= shows '$(display_line)'"
click 12 44
wait_until 30 program_ended || fail "the program did not end after Paste"
[[ -z $(tm list-buffers) ]] || fail "without --clipboard the clipboard got '$(tm show-buffer)'"

# Resident at the machine's prompt: the prompt is typed the PC's text, the clipboard
# gets the whole value.
run_again --clipboard --quick ems
wait_until 30 screen_has 'C:\>' || fail "no prompt"
hot_key
wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
type_text '12345678*98765432='
wait_until 10 display_is '1.2193262210029D+15' || fail "the product shows '$(display_line)'"
click 12 44
wait_until 20 calculator_gone || fail "the window did not close after Paste"
wait_until 10 screen_has 'C:\>1.21932622D+15' || fail "the prompt did not get the PC's paste"
wait_until 10 buffer_is "$BIG" || fail "the clipboard holds '$(tm show-buffer 2>&1)' at the prompt"

# Over a bridged host command.
tm delete-buffer 2>/dev/null
run_again --clipboard --quick ems -- /bin/sh -c 'read -r x; echo "got $x"; sleep 30'
sleep 1
hot_key
wait_until 20 window_complete || fail "the hot key did not pop the calculator up over the command"
type_text '5-47='
wait_until 10 display_is '-42' || fail "5-47= shows '$(display_line)'"
click 12 44
wait_until 20 calculator_gone || fail "the window did not close over the command"
tm send-keys -t e2e Enter
wait_until 10 screen_has 'got -42' || fail "the command did not get the value: $(screen)"
wait_until 10 buffer_is '-42' || fail "the clipboard holds '$(tm show-buffer 2>&1)' over the command"
echo "PASS clipboard"
