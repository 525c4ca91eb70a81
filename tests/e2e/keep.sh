#!/bin/bash
# The calculator that runs once with --keep starts from the state its last run left
# and keeps its own in a private file; a damaged file starts a fresh calculator with
# one line that says why; of two runs at once, the one that ends last is kept.
# With --quick the window is never seen half drawn, opening or closing.
source "$(dirname "$0")/common.bash"

export XDG_STATE_HOME=$WORK/state
STATE=$XDG_STATE_HOME/tallypop/calculator.state
BLANK=$(printf '%25s' '')

run_again() {
  tm kill-server 2>/dev/null
  rm -f "$WORK/exit" "$WORK/pid" "$WORK/out" "$WORK/stty"
  start_program 80 25 "$@"
}

# No frame shows a stage of the animation.
opened_whole() {
  local i
  for ((i = 0; i < 150; i++)); do
    window_complete && return 0
    animation_stage && fail "a stage of the opening was shown under --quick"
    sleep 0.2
  done
  fail "the window did not open"
}
leave() {
  press_escape
  local i
  for ((i = 0; i < 150; i++)); do
    program_ended && break
    animation_stage && fail "a stage of the closing was shown under --quick"
    sleep 0.1
  done
  wait_until 30 program_ended || fail "the program did not end after Esc"
  [[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after Esc"
}

[[ ! -e $STATE ]] || fail "a state file before the first run"
run_again --keep --quick
opened_whole
type_text '12+24='
wait_until 10 display_is ' 36' || fail "12+24= shows '$(display_line)'"
memory_shown() { [[ $(screen_row 4) == *"M║"* ]]; }
click 7 29 # Sto
wait_until 10 memory_shown || fail "Sto did not fill the memory"
leave
[[ -f $STATE ]] || fail "no state file after the first run"
[[ $(stat -c %a "$STATE") == 600 ]] || fail "the state file has mode $(stat -c %a "$STATE")"
[[ $(stat -c %a "$XDG_STATE_HOME/tallypop") == 700 ]] || fail "its folder is not private"

# The next run shows what the last one left, with the memory, and goes on from it.
run_again --keep --quick
opened_whole
display_is ' 36' || fail "the second run opened with '$(display_line)'"
memory_shown || fail "the second run opened without the memory"
tape_has '<=>Sto' || fail "the second run opened with the tape '$(tape_line)'"
type_text '+1='
wait_until 10 display_is ' 37' || fail "36+1= shows '$(display_line)', not 37"
click 12 44 # the paste key
wait_until 30 program_ended || fail "the program did not end after the paste key"
printf '37\n' | cmp -s - "$WORK/out" || fail "standard output holds '$(cat -v "$WORK/out")'"

# A damaged file: a fresh calculator, one line on standard error after the window.
printf 'xxxx' | dd of="$STATE" bs=1 seek=4000 conv=notrunc status=none
run_again --keep --quick
opened_whole
[[ $(display_line) == "$BLANK" ]] || fail "a damaged state opened with '$(display_line)'"
leave
joined() { tm capture-pane -p -J -t e2e; }
[[ $(joined) == *"tallypop: $STATE: damaged: its check does not match; the calculator started afresh"* ]] ||
  fail "no line about the damaged state: $(joined)"
run_again --keep --quick
opened_whole
leave
[[ $(joined) != *"afresh"* ]] || fail "the state left after the damaged one is not whole"

# Two at once: the one that ends last is kept, and the file is whole.
run_again --keep --quick
tm new-session -d -s two -x 80 -y 25 \
  "env -u COLORTERM TERM=xterm-256color sh -c 'cd \"$WORK\" && \"$BIN\" --keep --quick >out2; echo \$? >exit2; exec sleep 600'" ||
  fail "the second run would not start"
second() { tm capture-pane -p -t two; }
second_open() { [[ $(second) == *"Float  Bin   Oct   Dec   Hex"* ]]; }
opened_whole
wait_until 30 second_open || fail "the second window did not open"
type_text '111='
tm send-keys -t two -l '222='
wait_until 10 display_is ' 111' || fail "the first shows '$(display_line)'"
second_shows() { [[ $(second | sed -n 3p) == *" 222"* ]]; }
wait_until 10 second_shows || fail "the second shows '$(second | sed -n 3p)'"
leave
tm send-keys -t two Escape
wait_until 30 test -s "$WORK/exit2" || fail "the second run did not end"
[[ $(cat "$WORK/exit2") == 0 ]] || fail "the second run ended with $(cat "$WORK/exit2")"
run_again --keep --quick
opened_whole
display_is ' 222' || fail "after two runs at once the next opened with '$(display_line)'"
leave
[[ $(joined) != *"afresh"* ]] || fail "the state of two runs at once is not whole"

# A resident calculator keeps its state in memory: --keep is refused there.
timeout 20 "$BIN" --keep ems >"$WORK/out" 2>"$WORK/err" </dev/null
status=$?
[[ $status == 2 ]] || fail "--keep ems ended with status $status"
grep -qF -- "--keep is for the calculator that runs once" "$WORK/err" || fail "--keep ems said '$(cat "$WORK/err")'"
check_terminal_restored
echo "PASS keep"
