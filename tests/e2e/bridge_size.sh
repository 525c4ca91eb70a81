#!/bin/bash
# A bridged command has the terminal's own size, as it has with no TALLYPOP at
# all, and a resize of the terminal reaches it as SIGWINCH with the new size;
# what it writes outside the machine's screen shows around it.
source "$(dirname "$0")/common.bash"

pane_has() { [[ $(tm capture-pane -p -t "$1") == *"$2"* ]]; }

COMMAND='trap "echo resized to \$(stty size)" WINCH; echo "size $(stty size)"
i=0; while [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done'

# The same command with no bridge, in the same terminal: what it should see.
tm new-session -d -s plain -x 120 -y 40 env TERM=xterm-256color /bin/sh -c "$COMMAND" ||
  fail "tmux would not start"
wait_until 10 pane_has plain "size " || fail "the plain command did not start"
plain=$(tm capture-pane -p -t plain | grep -m1 '^size ')
[[ $plain == "size 40 120" ]] || fail "the plain command saw '$plain'"
tm resize-window -t plain -x 100 -y 30
wait_until 10 pane_has plain "resized to" || fail "the plain command saw no resize"
plain_resized=$(tm capture-pane -p -t plain | grep -m1 'resized to')
tm kill-session -t plain

start_program 120 40 ems -- /bin/sh -c "$COMMAND"
wait_until 30 screen_has "$plain" || fail "the bridged command did not see '$plain'"
# The size line is on the command's first row, above the machine's screen.
[[ $(screen_row 1) == "$plain" ]] || fail "row 1 is '$(screen_row 1)', not '$plain'"
tm resize-window -t e2e -x 100 -y 30
wait_until 10 screen_has "$plain_resized" ||
  fail "the bridged command did not see the resize as '$plain_resized'"
echo "PASS bridge_size"
