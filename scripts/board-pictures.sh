#!/bin/sh
# Makes the pictures of the larger boards' solution view with the headless
# runner, the view and the board after it, for tests/headless/pictures/:
#   scripts/board-pictures.sh PATH/TO/kwirl OUTPUT_DIRECTORY
# (`make board-pictures` regenerates tests/headless/pictures/ with the release build.)
set -eu
kwirl=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
fixtures=$(realpath "$(dirname "$0")/../tests/formats/fixtures")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Letters over clue numbers and beside them, the cursor moved on, then the
# view and the key that closes it.
keys=' AB{Right}CD{Down}EF{Right}{Right}{Down}GH\{shot:NAME-solution.png} '
picture() {
    name=$1
    shift
    mkdir "$work/$name"
    (cd "$work/$name" &&
        "$kwirl" --headless --keys "$(printf '%s' "$keys" | sed "s/NAME/$name/")" --shots-dir "$out" \
            --shot "$out/$name-after.png" "$@")
}
picture grid21x21 "$fixtures/grid21x21.xd"
picture grid25x25 "$fixtures/grid25x25.xd"
picture grid21x25 "$fixtures/grid21x25.xd"
picture marks15 "$fixtures/marks15.xd"
picture shaded15 "$fixtures/shaded15.xd"
picture rebus15 "$fixtures/rebus15.xd"
picture aids25x25 --aids "$fixtures/grid25x25.xd"
