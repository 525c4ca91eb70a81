#!/bin/bash
# The manual page renders without a warning, has the usual sections, carries the
# program's version, and documents every option that --help lists.
# usage: man_page.sh path/to/tallypop
set -u
export LC_ALL=C.UTF-8
BIN=${1:?usage: $0 path/to/tallypop}
PAGE=$(dirname "$0")/../../docs/tallypop.1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-man.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL (man_page): $*" >&2
  exit 1
}

command -v man >/dev/null || fail "man is not installed (package man-db)"
MANWIDTH=80 man --warnings -l "$PAGE" >"$WORK/page" 2>"$WORK/warnings" || fail "man failed"
[[ ! -s $WORK/warnings ]] || fail "man warns: $(cat "$WORK/warnings")"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" "$WORK/page" || fail "no section $section"
done
awk 'length > 80 { exit 1 }' "$WORK/page" || fail "a line is wider than 80 columns"

version=$("$BIN" --version) || fail "--version failed"
[[ $(tail -n 1 "$WORK/page") == *"$version"* ]] || fail "the page is not for $version"

# Every option of --help, in the OPTIONS section.
sed -n '/^OPTIONS$/,/^[A-Z]/p' "$WORK/page" >"$WORK/options"
"$BIN" --help | grep -E '^ +-' | grep -oE '(^|[ ,])--?[a-z0-9][a-z0-9-]*' | tr -d ' ,' |
  sort -u >"$WORK/flags"
[[ -s $WORK/flags ]] || fail "--help lists no options"
while read -r flag; do
  grep -qE -- "(^|[ ,])$flag([ ,]|$)" "$WORK/options" || fail "OPTIONS does not describe $flag"
done <"$WORK/flags"
echo "PASS man_page"
