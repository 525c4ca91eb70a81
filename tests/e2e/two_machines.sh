#!/bin/bash
# Two resident machines on disk in one directory, each its own process in its own
# terminal: the second takes C102 and C103, all four files are the user's alone
# (0600), neither calculator opens with the other's value, the first one's EXIT
# (which deletes its own two) leaves the second working, and once both have ended
# nothing is left in the directory. It drives the release build's program.
source "$(dirname "$0")/common.bash"
use_release_program

SHARED=$WORK/shared
mkdir "$SHARED"

# The helpers of common.bash look at session e2e; these at the one named.
screen_of() { tm capture-pane -p -t "$1"; }
has() { [[ $(screen_of "$1") == *"$2"* ]]; }
display_of() {
  local line
  line=$(screen_of "$1" | sed -n 3p)
  printf '%s' "${line:11:25}"
}
displays() { [[ $(display_of "$1") == *"$2" ]]; }
window_up() { has "$1" "Float  Bin   Oct   Dec   Hex"; }
window_down() { ! window_up "$1"; }
# pop_up SESSION: the hot key, and the calculator's window complete.
pop_up() {
  sleep 0.3 # a copy that just went to sleep takes the hot key from its next tick on
  tm send-keys -t "$1" C-Space
  wait_until 30 window_up "$1" || fail "no calculator in $1"
}
sleep_again() {
  tm send-keys -t "$1" Escape
  wait_until 30 window_down "$1" || fail "the calculator of $1 did not go back to sleep"
}
ended() { [[ -s $1/exit ]]; }

E2E_CWD=$SHARED start_program 80 25 --quick disk
wait_until 30 has e2e 'C:\>' || fail "the first machine shows no prompt"
pop_up e2e
tm send-keys -t e2e -l 12
wait_until 10 displays e2e 12 || fail "the first calculator did not take 12"
sleep_again e2e

# The second machine: the same script in a directory of its own for its pid, exit
# status and terminal modes, in the shared directory.
mkdir "$WORK/second"
cp "$WORK/run.sh" "$WORK/second/run.sh"
tm new-session -d -s second -x 80 -y 25 env -u COLORTERM TERM=xterm-256color E2E_STDOUT=out \
  E2E_CWD="$SHARED" "$WORK/second/run.sh" "$BIN" --quick disk || fail "no second terminal"
wait_until 30 has second 'C:\>' || fail "the second machine shows no prompt"
for name in C100 C101 C102 C103; do
  [[ -f $SHARED/$name ]] || fail "no swap file $name: $(ls "$SHARED")"
  [[ $(stat -c %a "$SHARED/$name") == 600 ]] || fail "$name has mode $(stat -c %a "$SHARED/$name")"
done

pop_up second
displays second 12 && fail "the second calculator opened with the first one's value"
tm send-keys -t second -l 7
wait_until 10 displays second 7 || fail "the second calculator did not take 7"
sleep_again second
pop_up e2e
displays e2e 12 || fail "the first calculator shows '$(display_of e2e)' instead of its 12"
sleep_again e2e

# The first one ends: its files go, the second's stay and keep working.
tm send-keys -t e2e -l EXIT
tm send-keys -t e2e Enter
wait_until 30 ended "$WORK" || fail "EXIT did not end the first machine"
[[ $(cat "$WORK/exit") == 0 ]] || fail "the first machine ended with $(cat "$WORK/exit")"
[[ ! -e $SHARED/C100 && ! -e $SHARED/C101 ]] || fail "the first machine left $(ls "$SHARED")"
[[ -f $SHARED/C102 && -f $SHARED/C103 ]] || fail "the second machine's files went with the first"
pop_up second
displays second 7 || fail "the second calculator shows '$(display_of second)' after the first ended"
has second "Error during swap" && fail "the second machine's swap failed"
sleep_again second
tm send-keys -t second -l EXIT
tm send-keys -t second Enter
wait_until 30 ended "$WORK/second" || fail "EXIT did not end the second machine"
[[ $(cat "$WORK/second/exit") == 0 ]] || fail "the second machine ended with $(cat "$WORK/second/exit")"
[[ -z $(ls -A "$SHARED") ]] || fail "left in the directory: $(ls -A "$SHARED")"
echo "PASS two_machines"
