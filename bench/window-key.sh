#!/bin/sh
# One key as the player meets it: the window at 1920x1080 under a private
# Xvfb display, from the program taking the key's event to the end of the
# present of the frame it changed (the handler, the frame's conversion into
# the window's pixels and the present; the window's KWIRL_TRACE_KEYS trace),
# beside one linear stretch of the picture as the window makes it at that
# size (bench/floors/sdl_floor.c: SDL's own stretch, 1280x960 to 1440x1080):
#
#   bench/window-key.sh [BUILD] [KEYS]
#
# BUILD defaults to build/release; KEYS (default 40) letters and arrow keys
# are typed, each changing the screen. Prints the median (min to max) of
# each and the ratio of the medians against the goal of at most 1.5.
# Needs Xvfb and xdotool.
set -eu
build=$(cd "${1:-build/release}" && pwd)
keys=${2:-40}
for tool in "$build/kwirl" "$build/bench/sdl_floor"; do
    [ -x "$tool" ] || { echo "window-key: $tool is missing (build with KWIRL_BENCHMARKS on)" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window-key: $tool is not installed" >&2; exit 2; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-key.XXXXXX")
xvfb=""
game=""
trap '[ -n "$game" ] && kill -9 "$game" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
. "$(dirname "$0")/private-display.sh"
start_display window-key 1920x1080 96
cd "$scratch"
KWIRL_TRACE_KEYS=1 XDG_STATE_HOME="$scratch/state" "$build/kwirl" 2>err.txt &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^kwirl - The' | head -n 1)
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1920 1080
until xdotool windowfocus --sync "$window" 2>/dev/null; do sleep 0.1; done
xdotool key Return
sleep 1
: >err.txt
# Letters over the cells of a row and moves along it, each a change on the screen.
i=0
sequence=""
while [ $i -lt "$keys" ]; do
    case $((i % 4)) in
    0) sequence="$sequence a" ;;
    1) sequence="$sequence Right" ;;
    2) sequence="$sequence b" ;;
    3) sequence="$sequence Down" ;;
    esac
    i=$((i + 1))
done
# shellcheck disable=SC2086
xdotool key --delay 150 $sequence
sleep 0.5
kill -9 "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
game=""
sed -n 's/^kwirl: key to present \([0-9.]*\) ms$/\1/p' err.txt >keys.txt
[ -s keys.txt ] || { echo "window-key: no key was traced" >&2; cat err.txt >&2; exit 1; }
key=$(sort -n keys.txt | awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
    printf "%.2f %.2f %.2f %d\n", m, t[1], t[NR], NR }')
stretch=$("$build/bench/sdl_floor" stretch 101)
echo "$key $stretch" | awk '{ floor = $5 / 1000; ratio = $1 / floor
    printf "one key at 1920x1080, event to present: %.2f ms (%.2f to %.2f), %d keys\n", $1, $2, $3, $4
    printf "  floor, one linear stretch 1280x960 to 1440x1080: %.2f ms\n", floor
    printf "  ratio %.2f (goal at most 1.50): %s\n", ratio, (ratio <= 1.5) ? "ok" : "MISSED" }'
