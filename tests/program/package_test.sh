#!/bin/sh
# The game's Debian package, checked as a distribution would: lintian finds
# no error in it, its files have the modes a package needs, its metainfo
# passes appstreamcli, and the game unpacked from it (dpkg-deb -x into a
# scratch folder) runs: --version, a headless session that saves, and the
# window module found.
#
#   tests/program/package_test.sh BUILD_DIR            makes the package from
#                                                      BUILD_DIR with cpack
#   tests/program/package_test.sh BUILD_DIR FILE.deb   checks that package
#
# Exits 77 (ctest's "skipped") with the reason when a tool it needs is missing.
set -eu
if [ $# -lt 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
    echo "usage: $0 BUILD_DIR [FILE.deb] (BUILD_DIR: a configured build tree)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
for tool in lintian dpkg-deb dpkg-shlibdeps cpack appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (Debian's lintian, dpkg-dev, cmake and appstream packages; scripts/install-deps.sh test installs them)"
        exit 77
    fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

if [ $# -ge 2 ]; then
    deb=$(realpath "$2")
else
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
        { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
    deb=$(ls "$scratch"/package/kwirl_*.deb)
fi
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# lintian: no errors (warnings and notes are shown, not failed on).
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log" >&2
    fail "lintian found errors"
fi
cat "$scratch/lintian.log"

# Every folder 0755, every file 0644 but the program 0755, all root's.
dpkg-deb -c "$deb" >"$scratch/contents"
bad=$(awk '$2 != "root/root" ||
           ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
           ($1 ~ /^-/ && $1 != "-rw-r--r--" && $6 !~ /^\.\/usr\/(games|bin)\/kwirl$/) ||
           ($6 ~ /^\.\/usr\/(games|bin)\/kwirl$/ && $1 != "-rwxr-xr-x")' "$scratch/contents")
[ -z "$bad" ] || fail "files with the wrong owner or mode in the package:
$bad"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
program=""
for folder in usr/games usr/bin; do
    [ -x "$root/$folder/kwirl" ] && program="$root/$folder/kwirl" && installed="/$folder/kwirl"
done
[ -n "$program" ] || fail "no kwirl in usr/games or usr/bin of the package"
for doc in README.md LICENSE copyright changelog.gz; do
    [ -f "$root/usr/share/doc/kwirl/$doc" ] || fail "usr/share/doc/kwirl/$doc is missing"
done
[ -f "$root/usr/share/man/man6/kwirl.6.gz" ] || fail "the manual page usr/share/man/man6/kwirl.6.gz is missing"
grep -qx "Exec=\"$installed\" --user-game-dir %f" "$root/usr/share/applications/kwirl.desktop" ||
    fail "the desktop entry does not start $installed: $(grep '^Exec=' "$root/usr/share/applications/kwirl.desktop")"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli refuses the metainfo"

version=$("$program" --version) || fail "kwirl --version ended with status $?"
expected="kwirl $(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
[ "$version" = "$expected" ] || fail "kwirl --version says \"$version\", not \"$expected\""

mkdir "$scratch/game"
"$program" --game-dir "$scratch/game" --headless --keys ' k{Esc}y' || fail "the headless session ended with status $?"
[ "$(head -c 1 "$scratch/game/kwirl6.sav")" = K ] || fail "the headless session saved no K in cell 1"

# Without a display the module is loaded and says so; a missing module says it is missing.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" 2>"$scratch/window.err" || status=$?
[ "$status" -eq 1 ] && grep -q "no display available" "$scratch/window.err" ||
    fail "the window module was not found and loaded (status $status): $(cat "$scratch/window.err")"
echo "the package passes: lintian, modes, metainfo, --version, a saved headless session, the window module"
