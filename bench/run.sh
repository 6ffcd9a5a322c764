#!/bin/sh
# Every benchmark, each figure beside its floor and their ratio (make bench):
#
#   bench/run.sh [BUILD]      BUILD: a build folder (default build/release)
#
# - the Google Benchmark programs (kwirl_bench): the display primitives and
#   the key handlers; the flood fill of the play area beside a memset of the
#   same pixels; each key handler on a 21x21 and a 25x25 board beside the
#   same on the built-in one;
# - the window's first frame from before exec, beside a bare SDL2 program
#   (bench/window-first-frame.sh, under Xvfb);
# - the headless session beside a plain C libpng writer (bench/headless.sh);
# - a 21x21 crossword file opened to its first play frame, beside issue 6's
#   (bench/opened-grid.sh);
# - one key as the player meets it in 1920x1080 and 3840x2160 windows,
#   beside SDL alone showing the same bands (bench/window-key.sh, under Xvfb).
# - a 25x25 board: its headless session (opening and drawing the file) beside
#   the built-in board's, CPU time pair by pair, and a key in the window on it
#   beside its floor (the handlers are above, with kwirl_bench).
# The window's benchmarks are left out, saying so, where Xvfb or xdotool is
# missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/release}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-bench-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

echo "== kwirl_bench (Google Benchmark)"
"$build/bench/kwirl_bench" --benchmark_out="$scratch/bench.json" --benchmark_out_format=json
python3 - "$scratch/bench.json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type", "iteration") == "iteration"}
def us(b):
    return b["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
for figure, floor in [("playAreaFill", "playAreaMemset")]:
    a, b = us(runs[figure]), us(runs[floor])
    print("flood fill of the play area (640x421): %.1f us" % a)
    print("  floor, memset of the same pixels:    %.1f us" % b)
    print("  ratio %.1f" % (a / b))
# A key on a larger board against the same key on the built-in one.
for handler, what in [("letterOverLetter", "a letter over a letter"), ("cursorMove", "a cursor move"),
                      ("nextClue", "the next clue"), ("toggleClues", "the other clue list"),
                      ("solutionView", "the solution view, opened and closed")]:
    floor = us(runs[handler + "/board:13"])
    for side in (21, 25):
        a = us(runs["%s/board:%d" % (handler, side)])
        r = a / floor
        print("%s on a %dx%d board: %.1f us beside %.1f us on the built-in one: ratio %.2f (goal at most 1.20): %s"
              % (what, side, side, a, floor, r, "ok" if r <= 1.2 else "MISSED"))
PY

echo "== the window's first frame"
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && [ -x "$build/bench/sdl_floor" ]; then
    "$here/window-first-frame.sh" "$build"
else
    echo "left out: Xvfb, xdotool or the window's build is missing"
fi

echo "== the headless session"
"$here/headless.sh" "$build"

echo "== a 21x21 crossword opened"
"$here/opened-grid.sh" "$build"

echo "== one key in the window"
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && [ -x "$build/bench/sdl_floor" ]; then
    "$here/window-key.sh" "$build"
else
    echo "left out: Xvfb, xdotool or the window's build is missing"
fi

echo "== a 25x25 board"
large="$here/../tests/formats/fixtures/grid25x25.xd"
(cd "$scratch" && "$build/bench/paired_runs" 40 "$build/kwirl" --headless "$large" --keys ' a{Right}b' --shot large.png -- \
    "$build/kwirl" --headless --keys ' a{Right}b' --shot built-in.png) | awk '
    $1 " " $2 == "A cpu_us" { a = $3 } $1 " " $2 == "B cpu_us" { b = $3 } $1 " " $2 == "A/B cpu" { r = $3 }
    END { printf "headless session on a 25x25 board: %.0f us CPU\n  floor, the same on the built-in 13x13 board: %.0f us CPU\n  ratio %.2f (goal at most 1.30): %s\n", a, b, r, (r <= 1.3) ? "ok" : "MISSED" }'
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && [ -x "$build/bench/sdl_floor" ]; then
    "$here/window-key.sh" "$build" 24 2 "$large"
else
    echo "left out: Xvfb, xdotool or the window's build is missing"
fi
