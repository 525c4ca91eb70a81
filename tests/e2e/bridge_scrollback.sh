#!/bin/bash
# The lines a bridged command scrolls off an 80 x 25 terminal go into the
# terminal's own scrollback, as they do with no TALLYPOP: the whole history and
# the screen are those of the command run with no bridge.
source "$(dirname "$0")/common.bash"

COMMAND='seq 1 200; exec sleep 600'
start_plain 80 25 /bin/sh -c "$COMMAND"
plain_done() { [[ $(tm capture-pane -p -t plain) == *$'\n200'* ]]; }
wait_until 10 plain_done || fail "seq with no bridge did not reach 200"
[[ $(tm capture-pane -p -S - -t plain | head -1) == 1 ]] || fail "the plain terminal kept no scrollback"

start_program 80 25 ems -- /bin/sh -c "$COMMAND"
wait_until 30 screen_has $'\n200' || fail "seq under the bridge did not reach 200"
wait_until 5 same_as_plain -S - ||
  fail_unlike_plain "the scrollback under the bridge is not that with no bridge" -S -
echo "PASS bridge_scrollback"
