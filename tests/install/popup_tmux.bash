# The tmux of the popup tests: a server of its own holds the panes, and its client
# runs inside the outer test server's pane, which stands for the user's terminal.
# Source it after e2e/common.bash, then start_popup_tmux [TALLYPOP-TMUX-ARGS...]:
# prefix + C runs tallypop-tmux with those arguments over the pane $target (a cat),
# with the calculator's kept state in $WORK/state. $POPUP_TMUX_CONF holds more lines
# of the inner server's configuration.

POPUP=$(dirname "$BIN")/tallypop-tmux
[[ -x $POPUP ]] || fail "no tallypop-tmux beside $BIN"
INNER="$SOCKET-inner"
ti() { tmux -L "$INNER" -f "$WORK/inner.conf" "$@"; }
cleanup_inner() {
  ti kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$INNER"
  cleanup
}
trap cleanup_inner EXIT

# tallypop-tmux keeps a folder here while it runs: empty again once it has finished.
popup_done() { [[ -z $(ls -A "$WORK/tmp") ]]; }
client_attached() { [[ -n $(ti list-clients) ]]; }

start_popup_tmux() {
  cat >"$WORK/inner.conf" <<CONF
set -g mouse on
set -g default-shell /bin/sh
bind-key C run-shell -b "$POPUP $*"
${POPUP_TMUX_CONF:-}
CONF
  cd "$WORK" || fail "no scratch folder"
  export -n TMUX
  mkdir "$WORK/tmp"
  export TMPDIR=$WORK/tmp
  ti new-session -d -s in -x 80 -y 25 cat || fail "the inner tmux would not start"
  ti set-environment -g XDG_STATE_HOME "$WORK/state"
  target=$(ti display -p -t in '#{pane_id}')
  tm new-session -d -s e2e -x 80 -y 25 "env -u TMUX tmux -L '$INNER' attach -t in" ||
    fail "the outer tmux would not start"
  tm set -g status off >/dev/null
  wait_until 10 client_attached || fail "the inner client did not attach"
}
