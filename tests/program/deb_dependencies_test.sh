#!/bin/sh
# make deb installs only what building and checking the package needs: its
# set of scripts/install-deps.sh, with everything that set pulls in, holds no
# browser, no Emscripten, no Node.js and no test framework, and every tool
# that scripts/build-deb.sh and tests/program/package_test.sh run comes from
# a package of that set (or an essential one).
#
#   tests/program/deb_dependencies_test.sh SOURCE_DIR
#
# Exits 77 (ctest's "skipped") where apt's package lists are not there.
set -eu
[ $# -eq 1 ] && [ -x "$1/scripts/install-deps.sh" ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
source=$(cd "$1" && pwd)
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
if ! command -v apt-cache >/dev/null 2>&1 || ! apt-cache show cmake >/dev/null 2>&1; then
    echo "skipped: apt-cache knows no packages here (apt-get update fills its lists)"
    exit 77
fi

# make deb asks for the deb set, and for no other.
recipe=$(make -n -C "$source" deb 2>&1) || fail "make -n deb: $recipe"
echo "$recipe" | grep -q 'install-deps.sh deb$' || fail "make deb does not install the deb set: $recipe"
if echo "$recipe" | grep -E 'install-deps.sh( test| play)?$' >/dev/null; then
    fail "make deb installs another set too: $(echo "$recipe" | grep install-deps)"
fi

packages=$("$source/scripts/install-deps.sh" --list deb)
[ -n "$packages" ] || fail "the deb set is empty"
# Everything they depend on, alternatives included, recommends not (the set is installed without them).
# shellcheck disable=SC2086
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $packages 2>/dev/null | grep -v '^ ' | sed 's/^<\(.*\)>$/\1/; s/:.*//' | sort -u)
echo "the deb set: $(echo "$packages" | wc -l) packages, $(echo "$closure" | wc -l) with what they depend on"
unwanted=$(echo "$closure" | grep -E '^(chromium.*|emscripten|nodejs|npm|xvfb|libgtest-dev|libgmock-dev|libbenchmark-dev|clang|clang-[0-9]+|openbox|xdotool)$' || true)
[ -z "$unwanted" ] || fail "the deb set pulls in $(echo "$unwanted" | tr '\n' ' ')"

# The tools of the package's build and check, each from the set.
for tool in cmake cpack c++ cc make gzip help2man dpkg-buildflags dpkg-parsechangelog dpkg-shlibdeps dpkg-deb \
    dpkg-query lintian appstreamcli file strip awk sed tar cmp sha256sum; do
    path=$(command -v "$tool") || fail "$tool is not installed"
    owner=""
    # (With merged /usr a file may be known to dpkg by its name under /bin.)
    for name in "$(realpath "$path")" "$path" "/bin/$tool"; do
        [ -n "$owner" ] || owner=$(dpkg -S "$name" 2>/dev/null | head -n 1 | sed 's/[:,].*//')
    done
    [ -n "$owner" ] || fail "$tool ($path) belongs to no package"
    # What every Debian system has: essential and required packages.
    case "$(dpkg-query -W -f '${Essential} ${Priority}' "$owner" 2>/dev/null)" in
    "yes "* | *" required") continue ;;
    esac
    echo "$closure" | grep -qx "$owner" || fail "$tool comes from $owner, which the deb set does not bring"
done
echo "the deb set brings every tool of the package's build and check, and no browser, Emscripten or test framework"
