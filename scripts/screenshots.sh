#!/bin/sh
# Makes the README's screenshots with the headless runner:
#   scripts/screenshots.sh PATH/TO/kwirl OUTPUT_DIRECTORY
# (`make screenshots` regenerates docs/screenshots/ with the release build.)
set -eu
kwirl=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Across 1 and 5 typed in, the clue panel stepped on to 5 Across.
play=' c{Right}r{Right}o{Right}p{Right}f{Right}l{Right}a{Right}g{Down}+'
"$kwirl" --headless --keys '' --shot "$out/title.png"
"$kwirl" --headless --keys "$play" --shot "$out/play.png"
"$kwirl" --headless --keys "$play\\" --shot "$out/solution.png"
