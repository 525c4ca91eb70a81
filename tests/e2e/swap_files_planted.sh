#!/bin/bash
# Swap files in a shared directory (1777) where another user planted C100 (mode
# 666) and C101 (a link to a file of the user): TALLYPOP leaves both as they were
# and takes C102 and C103, made 0600, which the other user cannot read. Needs root
# to act as that second user; skipped otherwise. It drives the release build's program.
source "$(dirname "$0")/common.bash"
use_release_program

if [[ $(id -u) != 0 ]]; then
  echo "SKIP (swap_files_planted): planting files as a second user needs root"
  exit 0
fi
OTHER=tallypop-peer
id "$OTHER" >/dev/null 2>&1 ||
  useradd --system --no-create-home --shell /usr/sbin/nologin "$OTHER" ||
  fail "no second user"
shared=$WORK/shared
mkdir -m 1777 "$shared"
chmod o+x "$WORK" # the second user reaches the shared directory
echo "the user's own" >"$WORK/mine"
runuser -u "$OTHER" -- sh -c "umask 0; echo planted > '$shared/C100'; ln -s '$WORK/mine' '$shared/C101'" ||
  fail "the second user could not plant the files"

E2E_CWD=$shared start_program 80 25 --quick disk
wait_until 30 screen_has 'C:\>' || fail "no prompt"
sleep 0.3
tm send-keys -t e2e C-Space
wait_until 30 window_complete || fail "no calculator"
press_escape
wait_until 30 calculator_gone || fail "the calculator did not go back to sleep"

[[ $(cat "$shared/C100") == planted ]] || fail "the planted C100 was changed"
[[ $(stat -c '%U %a' "$shared/C100") == "$OTHER 666" ]] || fail "C100 is now $(stat -c '%U %a' "$shared/C100")"
[[ -L $shared/C101 ]] || fail "the planted link C101 was replaced"
[[ $(cat "$WORK/mine") == "the user's own" ]] || fail "written through the planted link"
for name in C102 C103; do
  [[ $(stat -c '%u %a' "$shared/$name" 2>/dev/null) == "0 600" ]] ||
    fail "$name is not the user's 0600 file: $(ls -l "$shared")"
  runuser -u "$OTHER" -- cat "$shared/$name" >/dev/null 2>&1 && fail "the second user read $name"
done
type_text "EXIT"
tm send-keys -t e2e Enter
wait_until 30 program_ended || fail "EXIT did not end the machine"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status)"
[[ ! -e $shared/C102 && ! -e $shared/C103 ]] || fail "the machine left its files: $(ls "$shared")"
[[ -e $shared/C100 && -L $shared/C101 ]] || fail "the planted files went: $(ls "$shared")"
echo "PASS swap_files_planted"
