#!/bin/sh
# Makes sure the Debian packages the build, the tests and the program need are present.
# As root the missing ones are installed; otherwise the exact command is printed.
set -eu
packages="g++ make cmake libgtest-dev libbenchmark-dev libboost-context-dev tmux"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing
else
  echo "TALLYPOP needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
