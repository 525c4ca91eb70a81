#!/bin/sh
# Makes sure the Debian packages a make target needs are present:
#   setup.sh run     the program: compiler, CMake, Boost.Context, libvterm, nettle
#   setup.sh bench   and Google Benchmark
#   setup.sh deb     and the Debian packaging tools (dpkg-shlibdeps, file)
#   setup.sh test    everything the tests use (GoogleTest, tmux, man, packaging)
#   setup.sh clang   and clang
#   setup.sh peers   the programs the key-cost benchmark measures beside TALLYPOP
# As root the missing ones are installed; otherwise the exact command is printed.
# Nothing is printed when all are there. The peers are optional: without them (not
# root, or the install failed) it says what to install and succeeds, and the
# benchmark leaves those peers out.
set -eu
optional=0
run="g++ make cmake pkg-config libboost-context-dev libvterm-dev nettle-dev"
deb="dpkg-dev file"
case "${1:-test}" in
run) packages="$run" ;;
bench) packages="$run libbenchmark-dev" ;;
deb) packages="$run $deb" ;;
test) packages="$run libgtest-dev libbenchmark-dev tmux man-db $deb" ;;
clang) packages="$run libgtest-dev libbenchmark-dev tmux man-db $deb clang" ;;
peers) packages="bc less" optional=1 ;;
*)
  echo "usage: $0 [run|bench|deb|test|clang|peers]" >&2
  exit 2
  ;;
esac
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  # One line for the whole install; apt's and dpkg's own lines only if it fails.
  echo "setup: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  # shellcheck disable=SC2086
  if ! { apt-get update -qq && apt-get install -y -qq $missing; } >"$log" 2>&1; then
    [ "$optional" -eq 1 ] || cat "$log" >&2
    rm -f "$log"
    echo "setup: installing$missing failed" >&2
    [ "$optional" -eq 1 ] && echo "setup: the benchmarks leave out:$missing" >&2 && exit 0
    exit 1
  fi
  rm -f "$log"
elif [ "$optional" -eq 1 ]; then
  echo "setup: the benchmarks leave out:$missing; to measure them too:" >&2
  echo "  sudo apt-get install$missing" >&2
else
  echo "TALLYPOP needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
