#!/bin/sh
# Rewrites the replays' expectations (tests/replays/*.expected.json) from the
# program as it is now, after a change that was meant, and prints one line
# per script: unchanged, changed (with the places that changed) or new.
#   scripts/update-replays.sh [BUILD_DIRECTORY]    (default: build/release)
# Each script's final screen and shots are kept in
# BUILD_DIRECTORY/replay-pictures/NAME/ to be looked at before committing.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/release"}
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "update-replays.sh: $build is no build directory (cmake --preset release first)" >&2
    exit 2
fi
cmake --build "$build" --target kwirl_replays_tests -j6 >/dev/null
pictures="$build/replay-pictures"
"$build/tests/kwirl_replays_tests" --update-expected --pictures "$pictures" --gtest_brief=1
echo "Pictures of every run: $pictures"
