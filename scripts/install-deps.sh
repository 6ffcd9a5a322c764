#!/bin/sh
# Installs the Debian packages that building, playing and testing kwirl need,
# skipping those already present.
set -eu
packages="cmake g++ make pkg-config zlib1g-dev libpng-dev libsdl2-dev nlohmann-json3-dev libcli11-dev
console-data libgtest-dev libgmock-dev libbenchmark-dev wamerican xvfb xauth xdotool x11-utils help2man desktop-file-utils clang"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# Node.js and npm may come from elsewhere than Debian (its nodejs package
# then carries npm): only the commands matter.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing="$missing nodejs npm"
fi
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q $missing
