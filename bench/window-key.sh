#!/bin/sh
# One key as the player meets it, in a full-screen-sized window under a
# private Xvfb display, at 1920x1080 and 3840x2160: from the program taking
# the key's event to the end of the present of the frame it changed (the
# handler, the frame's conversion into the window's pixels and the present;
# the window's KWIRL_TRACE_KEYS trace), beside a program of SDL alone that
# converts, enlarges and shows the same band of rows of a picture of the
# same size the same way for each key (bench/floors/sdl_floor.c band). The
# two take turns, ROUNDS rounds of KEYS keys each, in the same run:
#
#   bench/window-key.sh [BUILD] [KEYS] [ROUNDS] [FILE]
#
# BUILD defaults to build/release; KEYS (default 24) letters and arrow keys
# are typed, each changing the screen; ROUNDS defaults to 3. Prints, for
# each size, the medians (min to max) of all keys and the ratio of the
# medians against the goal of at most 1.5. With FILE, the game plays that
# crossword file (a large board, say) in place of its own. Needs Xvfb and
# xdotool.
set -eu
build=$(cd "${1:-build/release}" && pwd)
keys=${2:-24}
rounds=${3:-3}
file=""
[ -n "${4:-}" ] && file=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
. "$(dirname "$0")/private-display.sh"
need_tools window-key "$build/kwirl" "$build/bench/sdl_floor"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-key.XXXXXX")
xvfb=""
game=""
trap '[ -n "$game" ] && kill -9 "$game" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT

# Letters over the cells of a row and moves along it, each a change on the screen.
sequence=""
i=0
while [ $i -lt "$keys" ]; do
    case $((i % 4)) in
    0) sequence="$sequence a" ;;
    1) sequence="$sequence Right" ;;
    2) sequence="$sequence b" ;;
    3) sequence="$sequence Down" ;;
    esac
    i=$((i + 1))
done

# place NAME W H: the window named NAME at the top left, W x H, focused.
place() {
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    xdotool windowmove --sync "$window" 0 0
    xdotool windowsize --sync "$window" "$2" "$3"
    until xdotool windowfocus --sync "$window" 2>/dev/null; do sleep 0.1; done
    sleep 0.3
}

# type_keys: the key sequence typed into the focused window, then its
# program ($game) ended.
type_keys() {
    # shellcheck disable=SC2086
    xdotool key --delay 120 $sequence
    sleep 0.5
    kill -9 "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    game=""
}

median() {
    sort -n "$1" | awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
        printf "%.3f %.3f %.3f %d\n", m, t[1], t[NR], NR }'
}

for size in 1920x1080 3840x2160; do
    width=${size%x*}
    height=${size#*x}
    start_display window-key "$size" 95
    : >"$scratch/kwirl.txt"
    : >"$scratch/floor.txt"
    round=0
    while [ $round -lt "$rounds" ]; do
        # The game: its own rows for each key, kept for the floor's turn.
        # A config folder of its own: the player's choice of the aids stays out of the measurement.
        rm -rf "$scratch/game" && mkdir -p "$scratch/game/state"
        # shellcheck disable=SC2086
        (cd "$scratch/game" && KWIRL_TRACE_KEYS=1 XDG_STATE_HOME="$scratch/game/state" XDG_CONFIG_HOME="$scratch/game/config" exec "$build/kwirl" $file 2>err.txt) &
        game=$!
        place '^kwirl - The' "$width" "$height"
        xdotool key Return
        sleep 0.5
        : >"$scratch/game/err.txt"
        type_keys
        sed -n 's/^kwirl: key to present \([0-9.]*\) ms, screen rows.*$/\1/p' "$scratch/game/err.txt" >>"$scratch/kwirl.txt"
        sed -n 's/^kwirl: key to present [0-9.]* ms, screen rows \([0-9]*\) \([0-9]*\)$/\1 \2/p' \
            "$scratch/game/err.txt" >"$scratch/bands.txt"
        [ -s "$scratch/bands.txt" ] || { echo "window-key: no key was traced" >&2; cat "$scratch/game/err.txt" >&2; exit 1; }
        # The floor: the same bands, in the same order, for the same keys.
        "$build/bench/sdl_floor" band "$width" "$height" <"$scratch/bands.txt" 2>"$scratch/floor-err.txt" &
        game=$!
        place '^sdl_floor$' "$width" "$height"
        type_keys
        sed -n 's/^band present \([0-9.]*\) ms$/\1/p' "$scratch/floor-err.txt" >>"$scratch/floor.txt"
        round=$((round + 1))
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    bands=$(awk '{ n += $2 - $1 } END { printf "%.1f", n / NR }' "$scratch/bands.txt")
    echo "$(median "$scratch/kwirl.txt") $(median "$scratch/floor.txt") $bands" | awk -v size="$size" '{
        ratio = $1 / $5
        printf "one key at %s, event to present: %.3f ms (%.3f to %.3f), %d keys\n", size, $1, $2, $3, $4
        printf "  floor, SDL alone showing the same bands (%s screen rows a key on average): %.3f ms (%.3f to %.3f), %d keys\n", $9, $5, $6, $7, $8
        printf "  ratio %.2f (goal at most 1.50): %s\n", ratio, (ratio <= 1.5) ? "ok" : "MISSED" }'
done
