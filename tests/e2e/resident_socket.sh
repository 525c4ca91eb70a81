#!/bin/bash
# The resident machine's socket, asked by real second processes: a tallypop to park
# started inside a command under the bridge is refused as the second copy, --remove
# there takes the resident copy out of memory, and after the Rem key a tallypop to
# park typed there installs TALLYPOP again in the same machine; peers that hold their
# connection never stall the bridge; a client of a machine that does not answer (it
# is stopped, or its calculator is open) gives up in a few seconds, and its request
# is not carried out later; a runtime directory others may write in is not used.
# The socket is private and gone after the end and after a signal.
# In an 80 x 25 terminal and in a 120 x 40 one, the machine's screen in its centre.
source "$(dirname "$0")/common.bash"
terminal_sizes 80x25 120x40

export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket_made() { compgen -G "$XDG_RUNTIME_DIR/*.sock" >/dev/null; }

# ask SOCKET LINE: one request line; prints the answer's lines (TAKEN first).
ask() {
  perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Peer => $ARGV[0]) or exit 3;
    $s->autoflush(1); print $s "$ARGV[1]\n";
    $SIG{ALRM} = sub { exit 4 }; alarm 10;
    print while <$s>;' "$1" "$2"
}
# hold SOCKET BYTES SECONDS: a peer that sends BYTES, one every SECONDS, then holds on.
hold() {
  perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Peer => $ARGV[0]) or exit 3; $s->autoflush(1);
    for my $c (split //, $ARGV[1]) { print $s $c; select(undef, undef, undef, $ARGV[2]) }
    sleep 20;' "$1" "$2" "$3"
}
resident_answer() { [[ $(ask "$sock" PRESENT | tr '\n' ' ') == "TAKEN $1 " ]]; }
latest_tick() { screen | grep -o 'tick:[0-9]*' | tail -1 | cut -d: -f2; }
restart() {
  tm kill-server 2>/dev/null
  rm -f "$WORK/exit" "$WORK/stty" "$WORK/pid"
}

start_program "$TERM_COLS" "$TERM_ROWS" ems -- /bin/sh -c \
  '"$0" dos; echo "second:$?"; read x; "$0" --remove; echo "removed:$?"; read y; exit 3' "$BIN"
wait_until 30 screen_has 'second:' || fail "the second copy did not end"
screen_has 'TALLYPOP Already Installed in Memory.' || fail "no refusal: $(screen)"
screen_has 'second:1' || fail "the second copy's status is not 1: $(screen)"
sock=$(compgen -G "$XDG_RUNTIME_DIR/*.sock") || fail "no socket in XDG_RUNTIME_DIR"
[[ $(stat -c %a "$sock") == 600 ]] || fail "the socket's mode is $(stat -c %a "$sock")"
tm send-keys -t e2e Enter
wait_until 20 screen_has 'removed:' || fail "the removal did not end"
screen_has 'TALLYPOP removed from memory.' || fail "no removal message: $(screen)"
screen_has 'removed:0' || fail "the removal's status is not 0: $(screen)"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the command"
[[ $(exit_status) == 3 ]] || fail "exit status $(exit_status), not the command's 3"
! socket_made || fail "the socket is left after the end"
check_terminal_restored

# Rem over the command that started TALLYPOP takes it out of memory; a tallypop to
# park typed in the command then installs it again in this machine, not in one of
# its own, and the hot key wakes it.
restart
start_program "$TERM_COLS" "$TERM_ROWS" ems -- /bin/sh -c \
  'echo READY; read x; "$0" ems; echo "again:$?"; read y; exit 0' "$BIN"
wait_until 30 screen_has 'READY' || fail "the command did not start"
sock=$(compgen -G "$XDG_RUNTIME_DIR/*.sock") || fail "no socket in XDG_RUNTIME_DIR"
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
sleep 1.5 # the opening's last pause
click 11 35 # Rem
wait_until 20 calculator_gone || fail "the window did not close after Rem"
wait_until 10 resident_answer ABSENT || fail "Rem over the command left TALLYPOP resident"
tm send-keys -t e2e Enter
wait_until 20 screen_has 'again:' || fail "the tallypop typed in the command did not end"
screen_has 'TALLYPOP is Loaded into Memory and is Going to Sleep.' || fail "no load message"
screen_has 'again:0' || fail "the installation's status is not 0: $(screen)"
resident_answer INSTALLED || fail "TALLYPOP is not resident again"
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "the hot key did not wake the installed TALLYPOP"
press_escape
wait_until 20 calculator_gone || fail "Esc did not close the window"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "the machine did not end with the command"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status), not the command's 0"

# Peers that send part of a line and hold on, one that sends nothing and one that
# drips a byte every half second: the command's output goes on meanwhile.
restart
start_program "$TERM_COLS" "$TERM_ROWS" ems -- /bin/sh -c \
  'i=0; while [ $i -lt 2000 ]; do i=$((i+1)); echo "tick:$i"; sleep 0.05; done'
wait_until 30 screen_has 'tick:5' || fail "the command's output did not show"
sock=$(compgen -G "$XDG_RUNTIME_DIR/*.sock") || fail "no socket in XDG_RUNTIME_DIR"
before=$(latest_tick)
holders=()
for i in 1 2 3 4 5 6 7 8 9 10; do
  hold "$sock" PRE 0 &
  holders+=($!)
done
hold "$sock" "" 0 &
holders+=($!)
hold "$sock" "PRESENT
" 0.5 &
holders+=($!)
sleep 2
after=$(latest_tick)
((after - before >= 10)) || fail "the output stalled while peers held on: tick $before, then $after"
resident_answer INSTALLED || fail "the resident copy did not answer beside the holding peers"
kill "${holders[@]}" 2>/dev/null
wait "${holders[@]}" 2>/dev/null

# A machine that does not answer: stopped, or with its calculator open. The client
# gives up with a message and status 1; neither its request nor that of a client
# killed meanwhile is carried out once the machine goes on.
pid=$(cat "$WORK/pid")
kill -STOP "$pid"
start=$SECONDS
TALLYPOP_SOCKET=$sock timeout 30 "$BIN" --remove 2>"$WORK/err"
status=$?
took=$((SECONDS - start))
TALLYPOP_SOCKET=$sock timeout 30 "$BIN" disk 2>"$WORK/err2"
second=$?
TALLYPOP_SOCKET=$sock "$BIN" --remove 2>/dev/null &
killed=$!
sleep 0.5
kill -KILL "$killed"
wait "$killed" 2>/dev/null
kill -CONT "$pid"
[[ $status == 1 ]] || fail "--remove against a stopped machine ended $status after ${took} s"
((took <= 6)) || fail "--remove against a stopped machine took ${took} s"
grep -q 'did not answer within 3 seconds' "$WORK/err" || fail "no message: $(cat "$WORK/err")"
[[ $second == 1 ]] || fail "a second copy against a stopped machine ended $second"
grep -q 'did not answer within 3 seconds' "$WORK/err2" || fail "no message: $(cat "$WORK/err2")"
wait_until 10 resident_answer INSTALLED || fail "a request given up on was carried out later"
tm send-keys -t e2e C-Space
wait_until 20 window_complete || fail "the hot key did not pop the calculator up"
start=$SECONDS
TALLYPOP_SOCKET=$sock timeout 30 "$BIN" --remove 2>"$WORK/err"
status=$?
took=$((SECONDS - start))
[[ $status == 1 ]] || fail "--remove with the calculator open ended $status after ${took} s"
grep -q 'its calculator is open' "$WORK/err" || fail "no message: $(cat "$WORK/err")"
press_escape
wait_until 20 calculator_gone || fail "Esc did not close the window"
wait_until 10 resident_answer INSTALLED || fail "the request made while the calculator was open was carried out"
kill -TERM "$pid"
wait_until 30 program_ended || fail "the program did not end on SIGTERM"
[[ $(exit_status) == 143 ]] || fail "exit status $(exit_status) after SIGTERM"
! socket_made || fail "the socket is left after SIGTERM"
check_terminal_restored

# A runtime directory that others may write in, where another user has planted a
# link at the socket's name: the socket goes into a private directory under /tmp.
if [[ $(id -u) != 0 ]]; then
  echo "SKIP (resident_socket): the planted link needs root to act as a second user"
else
  id tallypop-peer >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin tallypop-peer ||
    fail "no second user"
  shared=$WORK/shared
  mkdir -m 1777 "$shared"
  chmod o+x "$WORK" # the second user reaches the shared directory
  # The program keeps the wrapper's process number, which names its socket.
  cat >"$WORK/planting" <<PLANT
#!/bin/sh
runuser -u tallypop-peer -- ln -s /etc/hostname "$shared/tallypop-\$\$.sock" || exit 9
exec "$BIN" "\$@"
PLANT
  chmod 755 "$WORK/planting"
  restart
  real=$BIN
  BIN=$WORK/planting XDG_RUNTIME_DIR=$shared start_program "$TERM_COLS" "$TERM_ROWS" ems -- /bin/sh -c \
    'echo "socket:$TALLYPOP_SOCKET"; "$0" ems; echo "second:$?"; read x; exit 0' "$real"
  BIN=$real
  wait_until 30 screen_has 'second:' || fail "the command under the planted link did not run"
  screen_has 'socket:/tmp/tallypop-' || fail "the socket is not under /tmp: $(screen)"
  screen_has 'TALLYPOP Already Installed in Memory.' || fail "no second-copy check: $(screen)"
  link=$(compgen -G "$shared/tallypop-*.sock") || fail "the planted link is gone"
  [[ -L $link && $(stat -c %U "$link") == tallypop-peer ]] || fail "the planted link was changed"
  tm send-keys -t e2e Enter
  wait_until 30 program_ended || fail "the machine did not end with the command"
fi
echo "PASS resident_socket"
