#!/bin/bash
# The Debian package, built by CPack from this build tree: its control fields name
# the libraries the program links, it holds the programs, the data and the man page
# under /usr, and the unpacked program runs. Skipped where dpkg is not installed.
# usage: deb.sh path/to/tallypop BUILD_DIR
set -u
export LC_ALL=C.UTF-8
BIN=${1:?usage: $0 path/to/tallypop BUILD_DIR}
BUILD=$(readlink -f "${2:?usage: $0 path/to/tallypop BUILD_DIR}")
fail() {
  echo "FAIL (deb): $*" >&2
  exit 1
}
if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP (deb): dpkg is not installed"
  exit 77
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallypop-deb.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

(cd "$WORK" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK") >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$WORK/cpack.log")"
version=$("$BIN" --version) || fail "--version failed"
deb=$WORK/tallypop_${version#tallypop }_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); made: $(ls "$WORK")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tallypop ]] || fail "Package: $(field Package)"
[[ $(field Version) == "${version#tallypop }" ]] || fail "Version: $(field Version)"
for library in 'libboost-context1\.[0-9]+\.[0-9]+' 'libc6' 'libstdc\+\+6'; do
  field Depends | grep -qE "(^|, )$library( |,|$)" || fail "Depends lacks $library: $(field Depends)"
done
field Recommends | grep -q '^tmux' || fail "Recommends: $(field Recommends)"
dpkg -I "$deb" >/dev/null || fail "dpkg -I cannot read the package"

dpkg -c "$deb" >"$WORK/contents" || fail "dpkg -c cannot list the package"
for entry in "-rwxr-xr-x ./usr/bin/tallypop" "-rwxr-xr-x ./usr/bin/tallypop-tmux" \
  "-rw-r--r-- ./usr/share/tallypop/CALCSCRN.CLR" "-rw-r--r-- ./usr/share/tallypop/CALCSCRN.MON" \
  "-rw-r--r-- ./usr/share/tallypop/TALLYPOP.TBL" "-rw-r--r-- ./usr/share/man/man1/tallypop.1"; do
  mode=${entry%% *} path=${entry#* }
  awk -v m="$mode" -v p="$path" '$1 == m && $2 == "root/root" && $NF == p { found = 1 }
    END { exit !found }' "$WORK/contents" || fail "the package lacks $mode root/root $path"
done
outside=$(awk '$NF !~ /^\.\/usr\// && $NF != "./"' "$WORK/contents")
[[ -z $outside ]] || fail "the package puts files outside /usr: $outside"

dpkg-deb -x "$deb" "$WORK/root" || fail "dpkg-deb -x failed"
[[ $("$WORK/root/usr/bin/tallypop" --version) == "$version" ]] || fail "the unpacked program does not run"
cmp -s "$BUILD/data/CALCSCRN.CLR" "$WORK/root/usr/share/tallypop/CALCSCRN.CLR" ||
  fail "the packaged CALCSCRN.CLR differs from the built one"
echo "PASS deb"
