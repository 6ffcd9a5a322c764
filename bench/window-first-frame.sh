#!/bin/sh
# Time from the program's start to the window's first presented frame,
# under a private Xvfb display, run by hand (not by make test):
#
#   bench/window-first-frame.sh [KWIRL] [RUNS] [VAR=VALUE]
#
# KWIRL defaults to build/release/kwirl, RUNS to 15; VAR=VALUE goes into the
# game's environment (SDL_RENDER_DRIVER=opengl measures the OpenGL renderer).
# Prints each run, then the median against the goal of 60 ms. Needs Xvfb and
# xdotool. The runs are apart by half a second, so that one run's end does
# not slow the next one's start.
#
# With BENCH_WM=openbox in the environment the display has that window
# manager (the window is then framed, and a new one placed again once its
# frame is known); with BENCH_FRESH=1 every run opens the default window,
# as a first start does, instead of the one the run before left.
set -eu
kwirl=$(cd "$(dirname "${1:-build/release/kwirl}")" && pwd)/$(basename "${1:-build/release/kwirl}")
runs=${2:-15}
extra=${3:-KWIRL_BENCH=1}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-first-frame.XXXXXX")
n=97
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n - 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
trap 'kill $wm "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
export DISPLAY=":$n"
tries=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -lt 50 ] || { echo "window-first-frame: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
if [ -n "${BENCH_WM:-}" ]; then
    "$BENCH_WM" >/dev/null 2>&1 &
    wm=$!
    sleep 1
fi
cd "$scratch"
i=0
while [ $i -lt "$runs" ]; do
    sleep 0.5
    [ -n "${BENCH_FRESH:-}" ] && rm -rf "$scratch/state"
    # The window's state kept in the scratch folder: the first run opens the default window, the others it kept.
    env "$extra" KWIRL_TRACE_FIRST_FRAME=1 XDG_STATE_HOME="$scratch/state" "$kwirl" 2>err.txt &
    game=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^kwirl - The' >/dev/null
    until grep -q 'first frame' err.txt; do sleep 0.05; done
    sed -n 's/.*presented \([0-9.]*\) ms.*/\1/p' err.txt
    kill -TERM "$game"; sleep 0.2; kill -TERM "$game"; wait "$game" || true  # two closes end the game
    i=$((i + 1))
done >times.txt
tr '\n' ' ' <times.txt; echo
sort -n times.txt | awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
    printf "first frame, median of %d: %.1f ms (goal under 60 ms): %s\n", NR, m, (m < 60) ? "ok" : "MISSED" }'
