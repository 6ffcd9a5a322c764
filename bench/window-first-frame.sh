#!/bin/sh
# The window's first frame, measured from before the program's exec to the
# end of the first present, beside a bare SDL2 program with the same
# renderer and hints presenting one frame (bench/floors/sdl_floor.c) in a
# window of the game window's size, in the same run, under a private Xvfb
# display:
#
#   bench/window-first-frame.sh [BUILD] [RUNS]
#
# BUILD defaults to build/release, RUNS to 15. The two programs take turns;
# each is started by exec_clock, which reads the monotonic clock and then
# execs it, so that the figure holds the exec, the dynamic loader, the
# program's start, its command line and the loading of the window module
# with SDL's libraries. Prints each program's median (min to max) and the
# ratio of the medians against the goal of at most 1.2. Needs Xvfb and
# xdotool. The runs are half a second apart, so that one run's end does not
# slow the next one's start.
#
# With BENCH_WM=openbox in the environment the display has that window
# manager (the window is then framed, and a new one placed again once its
# frame is known); with BENCH_FRESH=1 every run opens the default window,
# as a first start does, instead of the one the run before left (the
# window's state is kept in the scratch folder).
set -eu
build=$(cd "${1:-build/release}" && pwd)
runs=${2:-15}
. "$(dirname "$0")/private-display.sh"
need_tools window-first-frame "$build/kwirl" "$build/bench/exec_clock" "$build/bench/sdl_floor"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-first-frame.XXXXXX")
xvfb=""
wm=""
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
start_display window-first-frame 1280x1024 97
if [ -n "${BENCH_WM:-}" ]; then
    "$BENCH_WM" >/dev/null 2>&1 &
    wm=$!
    sleep 1
fi
cd "$scratch"

# One run: TITLE COMMAND...; prints the milliseconds from before exec to the
# end of the first present, and keeps the window's inside size in size.txt.
one_run() {
    title=$1
    shift
    sleep 0.5
    rm -f err.txt kwirl6.sav
    [ -n "${BENCH_FRESH:-}" ] && rm -rf "$scratch/state"
    KWIRL_TRACE_FIRST_FRAME=1 XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config" "$build/bench/exec_clock" "$@" 2>err.txt &
    program=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1)
    tries=0
    until grep -q 'first frame presented' err.txt; do
        tries=$((tries + 1))
        [ $tries -lt 200 ] || { echo "window-first-frame: no first frame from $1" >&2; cat err.txt >&2; exit 1; }
        sleep 0.05
    done
    xdotool getwindowgeometry "$window" | awk '/Geometry:/ { sub("x", " ", $2); print $2 }' >size.txt
    awk '/^exec at/ { start = $3 } /first frame presented/ { for (i = 1; i < NF; i++) if ($i == "at") end = $(i + 1) }
         END { printf "%.2f\n", end - start }' err.txt
    # Two closes end the game; the bare program ends at the first.
    kill -TERM "$program"; sleep 0.2; kill -TERM "$program" 2>/dev/null || true; wait "$program" || true
}

i=0
while [ $i -lt "$runs" ]; do
    one_run '^kwirl - The' "$build/kwirl" >>game.txt
    # shellcheck disable=SC2046
    one_run '^sdl_floor one frame$' "$build/bench/sdl_floor" frame $(cat size.txt) >>floor.txt
    i=$((i + 1))
done
summary() {
    sort -n "$1" | awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
        printf "%.1f %.1f %.1f\n", m, t[1], t[NR] }'
}
game=$(summary game.txt)
floor=$(summary floor.txt)
echo "$game $floor $(cat size.txt)" | awk -v runs="$runs" '{ ratio = $1 / $4
    printf "window first frame, exec to present:    %.1f ms (%.1f to %.1f), %d runs, window %dx%d\n", $1, $2, $3, runs, $7, $8
    printf "  floor, bare SDL2 program, one frame:  %.1f ms (%.1f to %.1f)\n", $4, $5, $6
    printf "  ratio %.2f (goal at most 1.20): %s\n", ratio, (ratio <= 1.2) ? "ok" : "MISSED" }'
