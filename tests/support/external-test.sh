#!/bin/sh
# The test scripts that drive whole programs, as ctest runs them: each is
# skipped, with the reason on one line, where what it needs is missing.
#
#   tests/support/external-test.sh window KWIRL
#       the window's smoke test (tests/window/smoke.sh) under Xvfb
#   tests/support/external-test.sh window-band KWIRL PICTURE_CHECK
#       the window after every key against the headless runner (tests/window/band.sh)
#   tests/support/external-test.sh web PAGE KWIRL COPY_DIR
#       the page's browser tests (tests/web/run.sh) in headless Chromium,
#       run on a copy of PAGE in COPY_DIR (the test's own build folder, where
#       the npm packages go too, so that the web build's folder is left alone)
#
# A skip ends with status 77 and a line starting "SKIPPED:", which ctest
# counts as skipped (SKIP_RETURN_CODE).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)

skip() {
    echo "SKIPPED: $*"
    exit 77
}
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh test installs it)"
    done
}

case "${1:-}" in
window)
    [ $# -eq 2 ] || { echo "usage: $0 window KWIRL" >&2; exit 2; }
    need_tools Xvfb xdotool xprop xwininfo
    exec "$here/window/smoke.sh" "$2"
    ;;
window-band)
    [ $# -eq 3 ] || { echo "usage: $0 window-band KWIRL PICTURE_CHECK" >&2; exit 2; }
    need_tools Xvfb xdotool
    exec "$here/window/band.sh" "$2" "$3"
    ;;
web)
    [ $# -eq 4 ] || { echo "usage: $0 web PAGE KWIRL COPY_DIR" >&2; exit 2; }
    page=$2 kwirl=$3 copy=$4
    [ -f "$page" ] || skip "the web page $page is not built (make web builds it)"
    need_tools node npm
    chromium=${KWIRL_CHROMIUM:-/usr/bin/chromium}
    [ -x "$chromium" ] || skip "$chromium is not installed (scripts/install-deps.sh test installs Debian's chromium)"
    mkdir -p "$copy"
    cp "$page" "$copy/kwirl.html"
    exec "$here/web/run.sh" "$copy/kwirl.html" "$kwirl"
    ;;
*)
    echo "usage: $0 window KWIRL | web PAGE KWIRL COPY_DIR" >&2
    exit 2
    ;;
esac
