#!/bin/bash
# Characters typed in the user's terminal that no PC key makes (é, €): a host
# command under the bridge gets their UTF-8 as typed, in place among the keys
# around them and never between paste markers, also while it asked for bracketed
# pastes; at the machine's own prompt a character code page 437 has is typed as
# the PC would type it (Alt + its code on the keypad) and one it lacks is left out.
source "$(dirname "$0")/common.bash"

# cat -v shows each byte of the UTF-8 (the command's terminal echoes nothing).
for asks in yes no; do
  modes=
  [[ $asks == yes ]] && modes='\033[?2004h'
  start_program 80 25 --quick ems -- \
    /bin/sh -c "printf '${modes}READY\n'; stty -echo; exec cat -v"
  wait_until 30 screen_has 'READY' || fail "the command's output did not show"
  type_text $'a\u00e9\u20acx\u00fcz'
  tm send-keys -t e2e Enter
  wait_until 10 screen_has 'aM-CM-)M-bM-^BM-,xM-CM-<z' ||
    fail "the command did not get the typed characters in order (asked for pastes: $asks)"
  [[ $(screen) != *'[20'* ]] || fail "typed characters came as a paste (asked for pastes: $asks)"
  tm send-keys -t e2e C-d
  wait_until 30 program_ended || fail "the machine did not end with the command"
  check_terminal_restored
  cleanup
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-e2e-$NAME.XXXXXX")
done

start_program 80 25 --machine
wait_until 30 screen_has 'C:\>' || fail "no prompt"
type_text $'a\u00e9\u20acx\u00fcz'
wait_until 10 screen_has $'C:\\>a\u00e9x\u00fcz' ||
  fail "the prompt did not get the code page's characters typed on the keypad"
tm send-keys -t e2e Enter
wait_until 10 screen_has 'Bad command or file name' || fail "the typed line was not run"
type_text 'EXIT'
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end after EXIT"
check_terminal_restored
echo "PASS typed_text"
