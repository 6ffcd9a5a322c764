#!/bin/sh
# Installs the Debian packages kwirl needs, skipping those already present.
#
#   scripts/install-deps.sh play   what building and playing the game needs
#   scripts/install-deps.sh deb    that, and what making and checking the
#                                  Debian package needs (make deb): no browser,
#                                  no Emscripten, no test frameworks
#   scripts/install-deps.sh test   that, and what the tests, the benchmarks,
#                                  the fuzz targets and the web build need
#                                  (the default)
#   scripts/install-deps.sh --list SET   prints the set's packages, one a line
set -eu
list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
set_name=${1:-test}
play_packages="cmake g++ make pkg-config zlib1g-dev libexpat1-dev libpng-dev libsdl2-dev nlohmann-json3-dev rapidjson-dev libcli11-dev
console-data"
# The package's manual page, its making (dpkg-shlibdeps, file for CPack's
# look at the programs) and its checks (lintian, appstreamcli).
deb_packages="help2man dpkg-dev file lintian appstream"
# Only for the tests and the web page: none of these is needed to play.
test_packages="libgtest-dev libgmock-dev libbenchmark-dev clang clang-format wamerican xvfb xauth xdotool x11-utils openbox
desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libxml2-utils strace python3 emscripten chromium"
recommends=""
case "$set_name" in
  play) packages=$play_packages ;;
  deb) packages="$play_packages $deb_packages"; recommends="--no-install-recommends" ;;
  test) packages="$play_packages $deb_packages $test_packages" ;;
  *) echo "usage: $0 [--list] [play|deb|test]" >&2; exit 2 ;;
esac
if $list; then
  printf '%s\n' $packages
  exit 0
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# Node.js and npm may come from elsewhere than Debian (its nodejs package
# then carries npm): only the commands matter.
if [ "$set_name" = test ] && { ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; }; then
  missing="$missing nodejs npm"
fi
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Other installs may hold the package lock for a while: wait for it.
lock="-o DPkg::Lock::Timeout=900"
# shellcheck disable=SC2086
$sudo apt-get $lock update -q
# shellcheck disable=SC2086
$sudo apt-get $lock install -y -q $recommends $missing
