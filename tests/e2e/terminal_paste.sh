#!/bin/bash
# A paste from the user's terminal: a host command under the bridge gets it as
# one paste, bracketed only when it asked for bracketed pastes; the calculator
# gets it as keys, every one of them, however long, also when it is up over the
# command. In an 80 x 25 terminal and in a 120 x 40 one.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40

paste_text() {
  tm set-buffer -b pasted -- "$1"
  tm paste-buffer -p -d -b pasted -t e2e
}

# Once the terminal is given back, a paste is echoed as plain text: bracketed
# paste is off again. (A bridged command's own lines stay on the screen, as
# they would with no bridge: only the echo's line counts.)
check_paste_mode_off() {
  paste_text 'after-the-end'
  wait_until 10 screen_has 'after-the-end' || fail "a paste after the end did not echo"
  [[ $(screen | grep -F 'after-the-end') != *'[20'* ]] || fail "bracketed paste still on after the end"
}

# cat -v shows the markers and each byte of the UTF-8 (the command's terminal
# echoes nothing).
for asks in yes no; do
  modes=
  [[ $asks == yes ]] && modes='\033[?2004h'
  start_program "$TERM_COLS" "$TERM_ROWS" --quick ems -- \
    /bin/sh -c "printf '${modes}READY\n'; stty -echo; exec cat -v"
  wait_until 30 screen_has 'READY' || fail "the command's output did not show"
  paste_text $'one 1+2\ntwo caf\u00e9'
  tm send-keys -t e2e Enter
  if [[ $asks == yes ]]; then
    wait_until 10 screen_has $'^[[200~one 1+2\ntwo cafM-CM-)^[[201~' ||
      fail "the command that asked did not get one bracketed paste"
  else
    wait_until 10 screen_has $'READY\none 1+2\ntwo cafM-CM-)' ||
      fail "the command that did not ask did not get the plain text"
    [[ $(screen) != *'[20'* ]] || fail "the command that did not ask got paste markers"
  fi
  # Popped up over the command, the calculator is the foreground program.
  tm send-keys -t e2e C-Space
  wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
  paste_text $'7+8\n'
  wait_until 10 display_is ' 15' || fail "7+8 pasted over the command shows '$(display_line)'"
  press_escape
  wait_until 20 calculator_gone || fail "Esc did not close the window"
  [[ $(screen) != *'7+8'* ]] || fail "the command got the paste meant for the calculator"
  tm send-keys -t e2e C-d
  wait_until 30 program_ended || fail "the machine did not end with the command"
  check_terminal_restored
  check_paste_mode_off
  cleanup
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-e2e-$NAME.XXXXXX")
done

# Longer than the BIOS keyboard buffer, over two lines (the line end is an Enter,
# which is = too).
start_program "$TERM_COLS" "$TERM_ROWS"
wait_until 30 window_complete || fail "the window did not open"
paste_text $'1+2+3+4+5+6+7+8+9+10\n='
wait_until 10 display_is ' 55' || fail "the pasted sum shows '$(display_line)', not ' 55'"
press_escape
wait_until 30 program_ended || fail "the program did not end after Esc"
check_terminal_restored
check_paste_mode_off
echo "PASS terminal_paste"
