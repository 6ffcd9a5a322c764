#!/bin/sh
# Builds the game's Debian package from the source tree this script is in,
# as a distribution builds one: the deb preset (build type None, the games
# layout under /usr) with the flags of dpkg-buildflags, then CPack. The
# timestamps are the newest changelog entry's (SOURCE_DATE_EPOCH, as
# dpkg-buildpackage sets it), unless SOURCE_DATE_EPOCH is given.
#
#   scripts/build-deb.sh [JOBS]     writes build/deb/kwirl_<version>_<arch>.deb
#                                   and prints its path
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l share/debian/changelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH
# dpkg-buildflags maps the folder it runs in to "." in the file names the
# compiler keeps (-ffile-prefix-map): it runs here, at the top of the tree.
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset deb "-DCMAKE_C_FLAGS=$cflags" "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags" >build-deb.log.tmp 2>&1 || { cat build-deb.log.tmp >&2; rm -f build-deb.log.tmp; exit 1; }
rm -f build-deb.log.tmp
cmake --build --preset deb -j"$jobs" >&2
rm -f build/deb/kwirl_*.deb
(cd build/deb && cpack -G DEB) >&2
ls "$PWD"/build/deb/kwirl_*.deb
