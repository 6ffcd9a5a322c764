#!/bin/sh
# Installs the npm packages of a package-lock.json into a folder of its own,
# once, and again whenever the lock file changes:
#
#   tests/support/npm-modules.sh SOURCE_FOLDER TARGET_FOLDER
#
# SOURCE_FOLDER holds package.json and package-lock.json; TARGET_FOLDER gets
# copies of both and node_modules. npm fills a folder of its own, moved into
# place when whole, so that tests starting together never see half an
# install. npm's cache is used first, so a folder installed once before (or
# a cache filled by an earlier install) needs no registry. No package's
# install scripts run.
set -eu
if [ $# -ne 2 ] || [ ! -f "$1/package-lock.json" ]; then
    echo "usage: $0 SOURCE_FOLDER TARGET_FOLDER (SOURCE_FOLDER with package.json and package-lock.json)" >&2
    exit 2
fi
source_folder=$1
target=$2
if cmp -s "$source_folder/package-lock.json" "$target/package-lock.json" && [ -d "$target/node_modules" ]; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "npm is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
staging="$target.staging-$$"
rm -rf "$staging"
mkdir -p "$staging"
trap 'rm -rf "$staging"' EXIT
cp "$source_folder/package.json" "$source_folder/package-lock.json" "$staging/"
if ! (cd "$staging" && npm ci --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error); then
    echo "npm could not install the packages of $source_folder/package-lock.json (is the npm registry reachable?)" >&2
    exit 1
fi
# Another install that finished first is as good as this one.
if cmp -s "$source_folder/package-lock.json" "$target/package-lock.json" && [ -d "$target/node_modules" ]; then
    exit 0
fi
rm -rf "$target"
if ! mv -T "$staging" "$target" 2>/dev/null; then
    # Another install moved its folder in between.
    cmp -s "$source_folder/package-lock.json" "$target/package-lock.json" && [ -d "$target/node_modules" ] && exit 0
    echo "cannot move the npm packages into $target" >&2
    exit 1
fi
