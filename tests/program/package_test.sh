#!/bin/sh
# The game's Debian package, checked as a distribution would: lintian gives
# it information tags only, its files have the modes a package needs, its
# control fields name the console font it was built with (Built-Using), its
# version and date are the newest changelog entry's everywhere (the control
# file, --version, the changelog, the metainfo, the files' dates), its
# metainfo passes appstreamcli, and the game unpacked from it (dpkg-deb -x
# into a scratch folder) runs: --version, a headless session that saves, and
# the window module found.
#
#   tests/program/package_test.sh --build SOURCE_DIR   copies the source tree
#       twice, into two folders of different names, gives both copies a new
#       changelog entry of the next version, builds the package in each with
#       scripts/build-deb.sh, checks that the two packages are the same byte
#       for byte, then checks the package as below
#   tests/program/package_test.sh FILE.deb             checks that package
#       (make deb), its version and date read from its own changelog
#
# KWIRL_PACKAGE_JOBS (default 3) is how many compilers each build runs.
# Exits 77 (ctest's "skipped") with the reason when a tool it needs is missing.
set -eu
usage() {
    echo "usage: $0 --build SOURCE_DIR | $0 FILE.deb" >&2
    exit 2
}
[ $# -ge 1 ] || usage
for tool in lintian dpkg-deb dpkg-shlibdeps dpkg-buildflags dpkg-parsechangelog dpkg-query cpack appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (Debian's lintian, dpkg-dev, cmake and appstream packages; scripts/install-deps.sh deb installs them)"
        exit 77
    fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

if [ "$1" = --build ]; then
    [ $# -eq 2 ] && [ -f "$2/scripts/build-deb.sh" ] || usage
    source=$(cd "$2" && pwd)
    # The next version, in a new changelog entry of its own date.
    current=$(dpkg-parsechangelog -l "$source/share/debian/changelog" -S Version)
    version=$(echo "$current" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
    date=2027-03-01
    for copy in "$scratch/a/kwirl" "$scratch/b/elsewhere/kwirl-$version-source"; do
        mkdir -p "$copy"
        (cd "$source" && tar --exclude=./build --exclude=./.git --exclude=node_modules --exclude='./kwirl*.sav*' \
            -cf - .) | tar -xf - -C "$copy"
        {
            printf 'kwirl (%s) unstable; urgency=medium\n\n' "$version"
            printf '  * A new version, its number and date given in this entry only.\n\n'
            printf ' -- The kwirl developers <kwirl@users.noreply.github.com>  Mon, 01 Mar 2027 10:00:00 +0000\n\n'
            cat "$source/share/debian/changelog"
        } >"$copy/share/debian/changelog"
        (cd "$copy" && ./scripts/build-deb.sh "${KWIRL_PACKAGE_JOBS:-3}" >"$copy.deb-path" 2>"$copy.log") ||
            { tail -40 "$copy.log" >&2; fail "scripts/build-deb.sh could not build the package in $copy"; }
    done
    first=$(cat "$scratch/a/kwirl.deb-path")
    second=$(cat "$scratch/b/elsewhere/kwirl-$version-source.deb-path")
    [ "$(basename "$first")" = "kwirl_${version}_$(dpkg --print-architecture).deb" ] ||
        fail "the package is $(basename "$first"), not of version $version"
    # Built in two folders, the same package: what differs is named.
    if ! cmp -s "$first" "$second"; then
        for part in kwirl kwirl-window.so kwirl.6.gz io.github.kwirl.kwirl.metainfo.xml changelog.gz; do
            cmp -s "$(dirname "$first")/$part" "$(dirname "$second")/$part" || echo "differs: $part" >&2
        done
        fail "the packages built in two folders differ"
    fi
    echo "two builds in two folders, one package: $(sha256sum "$first" | cut -d' ' -f1)"
    # Built with the distribution's flags alone: build type None, no -O3 or -DNDEBUG of CMake's own.
    commands="$(dirname "$first")/compile_commands.json"
    grep -q '"command": .*-O2 .*-ffile-prefix-map=' "$commands" || fail "the build does not use dpkg-buildflags' flags"
    if grep -E -- '-O3|-DNDEBUG' "$commands" >/dev/null; then
        fail "the build adds flags of CMake's build types: $(grep -E -o -- '-O3|-DNDEBUG' "$commands" | sort -u | tr '\n' ' ')"
    fi
    deb=$first
else
    [ $# -eq 1 ] && [ -f "$1" ] || usage
    deb=$(realpath "$1")
    version=""
fi
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# lintian: information tags only (warnings and errors fail).
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log" >&2
    fail "lintian found warnings or errors"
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
for doc in README.md copyright changelog.gz; do
    [ -f "$root/usr/share/doc/kwirl/$doc" ] || fail "usr/share/doc/kwirl/$doc is missing"
done
# The licence's text is the system's: no second copy.
[ ! -e "$root/usr/share/doc/kwirl/LICENSE" ] || fail "usr/share/doc/kwirl/LICENSE is there (common-licenses has it)"
[ -f "$root/usr/share/man/man6/kwirl.6.gz" ] || fail "the manual page usr/share/man/man6/kwirl.6.gz is missing"
grep -qx "Exec=$installed --user-game-dir %f" "$root/usr/share/applications/kwirl.desktop" ||
    fail "the desktop entry does not start $installed: $(grep '^Exec=' "$root/usr/share/applications/kwirl.desktop")"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"

# The font's licence has a stanza of its own in the copyright file, and the
# control file names the console-data the program was built with.
copyright="$root/usr/share/doc/kwirl/copyright"
awk '/^Files: generated\/font_data.cpp$/ { stanza = 1 } stanza && /^$/ { exit } stanza && /^License: GPL-2$/ { found = 1 }
     END { exit !found }' "$copyright" || fail "the copyright file has no Files stanza of the font under the GPL-2"
grep -qx 'License: GPL-2' "$copyright" && grep -q '/usr/share/common-licenses/GPL-2' "$copyright" ||
    fail "the copyright file does not give the GPL-2's licence paragraph"
font_source=$(dpkg-query -W -f '${source:Package} (= ${source:Version})' console-data) ||
    fail "console-data, whose font the program holds, is not installed"
built_using=$(dpkg-deb -f "$deb" Built-Using)
[ "$built_using" = "$font_source" ] || fail "Built-Using is \"$built_using\", not \"$font_source\""
dpkg-deb -f "$deb" Description | grep -q 'kwirl also opens crossword' || fail "the description does not say that kwirl opens crossword files"
grep -q 'Kwirl also opens crossword files' "$metainfo" || fail "the metainfo does not say that kwirl opens crossword files"

# One version and one date everywhere: the newest changelog entry's.
gzip -dc "$root/usr/share/doc/kwirl/changelog.gz" >"$scratch/changelog"
entry_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
entry_date=$(date -u -d "@$(dpkg-parsechangelog -l "$scratch/changelog" -S Timestamp)" +%Y-%m-%d)
if [ -n "$version" ]; then
    [ "$entry_version" = "$version" ] || fail "the changelog's newest entry is $entry_version, not $version"
    [ "$entry_date" = "$date" ] || fail "the changelog's newest entry is of $entry_date, not $date"
fi
control_version=$(dpkg-deb -f "$deb" Version)
[ "$control_version" = "$entry_version" ] || fail "the package's version is $control_version, the changelog's $entry_version"
grep -q "<release version=\"$entry_version\" date=\"$entry_date\"/>" "$metainfo" ||
    fail "the metainfo's release is not $entry_version of $entry_date: $(grep '<release ' "$metainfo")"
dates=$(awk '{ print $4 }' "$scratch/contents" | sort -u)
[ "$dates" = "$entry_date" ] || fail "the package's files are dated $dates, not $entry_date (SOURCE_DATE_EPOCH)"
gzip -dc "$root/usr/share/man/man6/kwirl.6.gz" | grep -q "^\.TH KWIRL \"6\" .*\"kwirl $entry_version\"" ||
    fail "the manual page does not name version $entry_version: $(gzip -dc "$root/usr/share/man/man6/kwirl.6.gz" | grep '^\.TH')"

printed=$("$program" --version | head -n 1) || fail "kwirl --version ended with status $?"
[ "$printed" = "kwirl $entry_version" ] || fail "kwirl --version says \"$printed\", not \"kwirl $entry_version\""

mkdir "$scratch/game"
"$program" --game-dir "$scratch/game" --headless --keys ' k{Esc}y' || fail "the headless session ended with status $?"
[ "$(head -c 1 "$scratch/game/kwirl6.sav")" = K ] || fail "the headless session saved no K in cell 1"

# Without a display the module is loaded and says so; a missing module says it is missing.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" 2>"$scratch/window.err" || status=$?
[ "$status" -eq 1 ] && grep -q "no display available" "$scratch/window.err" ||
    fail "the window module was not found and loaded (status $status): $(cat "$scratch/window.err")"
echo "the package passes: lintian, modes, Built-Using, the font's licence, one version ($entry_version of $entry_date), metainfo, --version, a saved headless session, the window module"
