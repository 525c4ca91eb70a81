#!/bin/bash
# The worked examples of README's guide to the modes, typed into the real program one
# after another as a reader would follow them: each line's keys, then the display line
# must show what the line says after "->". A word in brackets is a keypad key, clicked;
# any other word is typed. So the guide cannot drift from the program.
source "$(dirname "$0")/common.bash"
README=$(dirname "$0")/../../README.md

# Each keypad key's row and left column, by the name on its face.
declare -A KEY=(
  [Clear]="7 34" [Stats]="22 54" [Edit]="14 54" [Σ/σ]="14 48" [Ari]="16 48" [Qua]="16 54"
  [Har]="16 60" [Geo]="16 66" [Date]="22 60" [Time]="22 66" [Cmplx]="22 48" [Fix]="22 42"
  [Float]="20 42" [Bin]="20 48" [Oct]="20 54" [Dec]="20 60" [Hex]="20 66" [+/-]="23 28"
)

# The lines "    KEYS  -> DISPLAY" of the guide's section.
examples=$(sed -n '/^### A guide to the modes/,/^### /p' "$README" | grep -E '^    .*[^ ] +-> ')
[[ $(wc -l <<<"$examples") -ge 10 ]] || fail "README's guide has only these examples: $examples"

# capture-pane -e also shows the colours, so that the highlight moving to a key counts
# as a change. After each word: the screen changed, then held still for 0.15 s (at most
# 10 s in all).
coloured() { tm capture-pane -p -e -t e2e; }
settle() {
  local before=$1 last="" now still=0 i
  for ((i = 0; i < 200; i++)); do
    sleep 0.05
    now=$(coloured)
    if [[ $now != "$before" && $now == "$last" ]]; then
      ((++still >= 3)) && return 0
    else
      still=0
    fi
    last=$now
  done
  return 1
}
trimmed() { sed 's/^ *//; s/ *$//' <<<"$1"; }

start_program 80 25
wait_until 30 window_complete || fail "the window did not open"
while IFS= read -r example; do
  keys=${example%%->*}
  want=$(trimmed "${example#*-> }")
  [[ $want == "(blank)" ]] && want=""
  read -ra words <<<"$keys"
  for word in "${words[@]}"; do
    before=$(coloured)
    if [[ $word == \[*\] ]]; then
      name=${word:1:-1}
      [[ -n ${KEY[$name]+set} ]] || fail "the guide names a key this test does not know: $word"
      read -r row col <<<"${KEY[$name]}"
      click "$row" $((col + 2))
    else
      type_text "$word"
    fi
    settle "$before" || fail "after '$word' of '$keys' the screen did not settle"
  done
  got=$(trimmed "$(display_line)")
  [[ $got == "$want" ]] || fail "the guide's '$(trimmed "$keys")' shows '$got', not '$want'"
done <<<"$examples"

press_escape
wait_until 30 program_ended || fail "the program did not end after Esc"
echo "PASS guide ($(wc -l <<<"$examples") examples)"
