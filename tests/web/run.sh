#!/bin/sh
# The web page's browser tests, in headless Chromium:
#   tests/web/run.sh PAGE KWIRL              runs the tests (node's test runner)
#   tests/web/run.sh PAGE KWIRL SCRIPT.mjs [ARGS]   runs another script with the same set-up
# PAGE is build/web/kwirl.html, KWIRL the native build's kwirl (its headless
# runs are what the page must show). puppeteer-core and pngjs are installed
# with npm, at the versions of package-lock.json, into a folder beside PAGE.
set -eu

if [ $# -lt 2 ] || [ ! -f "$1" ] || [ ! -x "$2" ]; then
    echo "usage: $0 path/to/kwirl.html path/to/kwirl [script.mjs [args]]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
page=$(realpath "$1")
kwirl=$(realpath "$2")
shift 2
for tool in node npm; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "web tests: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done
chromium=${KWIRL_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
    echo "web tests: $chromium is missing (scripts/install-deps.sh installs Debian's chromium)" >&2
    exit 1
fi

# The modules, installed once and again whenever the lock file changes. npm
# fills a folder of its own, moved into place when whole.
modules="$(dirname "$page")/web-test-modules"
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    staging="$modules.staging-$$"
    rm -rf "$staging"
    mkdir -p "$staging"
    cp "$here/package.json" "$here/package-lock.json" "$staging/"
    if ! (cd "$staging" && npm ci --no-audit --no-fund --loglevel=error); then
        rm -rf "$staging"
        echo "web tests: npm could not install the modules of tests/web/package-lock.json (is the npm registry reachable?)" >&2
        exit 1
    fi
    rm -rf "$modules"
    mv "$staging" "$modules"
fi

export KWIRL_WEB_MODULES="$modules" KWIRL_PAGE="$page" KWIRL_BINARY="$kwirl" KWIRL_CHROMIUM="$chromium"
if [ $# -gt 0 ]; then
    exec node "$@"
fi
exec node --test --test-concurrency=1 "$here/page.test.mjs" "$here/open.test.mjs"
