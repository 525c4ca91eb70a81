#!/bin/bash
# An install into a staging DESTDIR works from anywhere: the installed program,
# started through a symbolic link from another folder, finds its data under
# ../share/tallypop and opens the window. Uninstalling takes away every file the
# install made, and only those, and each folder it made once that is empty, while the
# folders that were there before stay.
# usage: install.sh path/to/tallypop BUILD_DIR
source "$(dirname "$0")/../e2e/common.bash"
BUILD=$(readlink -f "${2:?usage: $0 path/to/tallypop BUILD_DIR}")

ROOT=$WORK/root
PREFIX=/opt/tallypop-test
installed=$ROOT$PREFIX
# As make install and make uninstall run them.
install_tree() {
  DESTDIR=$ROOT cmake -DPREFIX="$PREFIX" -P "$BUILD/install.cmake" >"$WORK/install.log" 2>&1 ||
    fail "install failed: $(cat "$WORK/install.log")"
}
uninstall_tree() {
  DESTDIR=$ROOT cmake -DPREFIX="$PREFIX" -P "$BUILD/uninstall.cmake" >"$WORK/uninstall.log" 2>&1 ||
    fail "uninstall failed: $(cat "$WORK/uninstall.log")"
}

install_tree
for file in bin/tallypop bin/tallypop-tmux; do
  [[ -x $installed/$file ]] || fail "$file is not installed as a program"
done
for file in share/tallypop/CALCSCRN.CLR share/tallypop/CALCSCRN.MON share/tallypop/TALLYPOP.TBL \
  share/man/man1/tallypop.1; do
  [[ -f $installed/$file && -s $installed/$file ]] || fail "$file is not installed"
done
cmp -s "$BUILD/data/CALCSCRN.CLR" "$installed/share/tallypop/CALCSCRN.CLR" ||
  fail "the installed CALCSCRN.CLR differs from the built one"

# Started through a link in a folder of its own, with no data of its own around it.
mkdir -p "$WORK/elsewhere/bin"
ln -s "$installed/bin/tallypop" "$WORK/elsewhere/bin/tallypop"
BIN=$WORK/elsewhere/bin/tallypop
[[ $("$BIN" --version) == "tallypop "* ]] || fail "the installed program has no --version"
unset TALLYPOP_DATA_DIR
ls "$WORK"/CALCSCRN.* "$WORK"/TALLYPOP.* >/dev/null 2>&1 && fail "data files in the scratch folder"
start_program 80 25
wait_until 30 window_complete || fail "the installed program did not open its window"
type_text '6*7='
wait_until 10 display_is ' 42' || fail "6*7= shows '$(display_line)'"
press_escape
wait_until 30 program_ended || fail "the installed program did not end on Esc"
[[ $(exit_status) == 0 ]] || fail "exit status $(exit_status) after Esc"
check_terminal_restored

uninstall_tree
[[ ! -e $ROOT ]] || fail "uninstall left behind what the install made: $(find "$ROOT")"

# Installed twice, the second install finds the folders the first made; the uninstall
# still takes them away.
install_tree
install_tree
uninstall_tree
[[ ! -e $ROOT ]] || fail "after two installs, uninstall left: $(find "$ROOT")"

# Folders that were there before the install stay, even empty.
mkdir -p "$installed/bin" "$installed/share/man/man1"
install_tree
uninstall_tree
left=$(cd "$ROOT" && find . | sort | tr '\n' ' ')
[[ $left == ". ./opt ./opt/tallypop-test ./opt/tallypop-test/bin ./opt/tallypop-test/share ./opt/tallypop-test/share/man ./opt/tallypop-test/share/man/man1 " ]] ||
  fail "with bin and man1 there before, uninstall left: $left"
rm -rf "$ROOT"

# A file the install did not make survives an uninstall, and so does its folder.
install_tree
echo mine >"$installed/share/tallypop/NOTES.TXT"
uninstall_tree
left=$(find "$ROOT" ! -type d)
[[ $left == "$installed/share/tallypop/NOTES.TXT" ]] ||
  fail "after uninstall with a file of the user's, left: '$left'"
echo "PASS install"
