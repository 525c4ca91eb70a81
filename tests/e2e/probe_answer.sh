#!/bin/bash
# The terminal's answer to the start-up's probe never reaches the shell: after a
# start-up error (a damaged CALCSCRN.CLR) the program ends at once, and the answer
# (ESC [ ? 1 ; 2 c from tmux) must not be left in the terminal's input for the next
# program to read.
source "$(dirname "$0")/common.bash"

printf 'xx' >"$WORK/CALCSCRN.CLR"
# After the program, whatever the terminal holds or sends within a second is kept.
cat >"$WORK/leak.sh" <<'SCRIPT'
#!/bin/sh
cd "$(dirname "$0")"
"$1" 2>/dev/null
echo $? > exit.tmp
stty -icanon min 0 time 10
cat -v > leaked
mv exit.tmp exit
exec sleep 600
SCRIPT
chmod +x "$WORK/leak.sh"
for try in 1 2 3; do
  tm kill-server 2>/dev/null
  rm -f "$WORK"/{exit,leaked}
  # A server killed just before may still hold the socket for a moment.
  wait_until 2 tm new-session -d -s e2e -x 80 -y 25 env TERM=xterm-256color "$WORK/leak.sh" \
    "$BIN" 2>/dev/null || fail "tmux would not start"
  wait_until 20 program_ended || fail "the program did not end on the damaged screen image"
  [[ $(exit_status) == 1 ]] || fail "exit status $(exit_status), not the start-up error's 1"
  [[ ! -s $WORK/leaked ]] || fail "the shell was given '$(cat "$WORK/leaked")'"
done
echo "PASS probe_answer"
