#!/bin/sh
# Speed and memory of the headless runner, run by hand (not by make test):
#
#   bench/headless.sh [BUILD]      BUILD: a build folder (default build/release)
#
# Goals, each printed with its figure and "ok" or "MISSED":
#   - a headless session that ends in a screenshot takes at most 1.2 times
#     as long (median CPU time) as writing the same PNG from a buffer
#     (png_baseline, the game's PNG writer and nothing else);
#   - its peak resident memory is under 6 MB;
#   - a long key script is held in about its own size: a 10 MB script
#     raises the peak by at most 1.5 bytes a key.
# Also printed: the CPU time of `kwirl --version`. Needs farm-bench and GNU
# time (/usr/bin/time).
set -eu
build=${1:-build/release}
kwirl=$(cd "$build" && pwd)/kwirl
baseline=$(cd "$build" && pwd)/png_baseline
command -v farm-bench >/dev/null 2>&1 || { echo "headless.sh: farm-bench is missing" >&2; exit 2; }
for tool in "$kwirl" "$baseline" /usr/bin/time; do
    [ -x "$tool" ] || { echo "headless.sh: $tool is missing (build with KWIRL_BENCHMARKS on)" >&2; exit 2; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
script=' veltrosia{Down}{Down}crossword{Right}+]{Left}'
verdict() { if [ "$1" = 1 ]; then echo ok; else echo MISSED; fi; }

# The median CPU seconds (user + system) of RUNS runs of a command.
median_cpu() {
    runs=$1
    shift
    farm-bench -n "$runs" -- "$@" 2>&1 | awk '$1 == "A" && $2 == "cpu" { print $4 }'
}

# The session's final screen as colour indexes, for the yardstick to write.
"$kwirl" --headless --keys "$script" --shot session.png
"$baseline" --unpack session.png screen.raw
"$baseline" --from screen.raw same.png
cmp -s session.png same.png || { echo "headless.sh: the yardstick's PNG differs from the session's" >&2; exit 1; }

# The session and the yardstick run in turn; the ratio is taken pair by pair.
paired=$(farm-bench -n 60 --vs "$baseline --from screen.raw same.png" -- \
    "$kwirl" --headless --keys "$script" --shot session.png 2>&1)
session=$(echo "$paired" | awk '$1 == "A" && $2 == "cpu" { print $4 }')
yardstick=$(echo "$paired" | awk '$1 == "B" && $2 == "cpu" { print $4 }')
ratio=$(echo "$paired" | awk '$1 == "A/B" && $2 == "cpu" { print $4 }')
blank=$(median_cpu 40 "$baseline" blank.png)
version=$(median_cpu 40 "$kwirl" --version)
echo "kwirl --version:                      $version s CPU"
echo "headless session with screenshot:     $session s CPU"
echo "the same PNG from a buffer:           $yardstick s CPU (a blank screen's PNG: $blank s)"
echo "session / same PNG, pair by pair:     $ratio (goal at most 1.20): $(verdict "$(echo "$ratio" | awk '{ print ($1 <= 1.2) }')")"

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
peak=$(peak_kb "$kwirl" --headless --keys "$script" --shot session.png)
echo "headless session peak RSS:            $peak kB (goal under 6 MB): $(verdict "$(echo "$peak" | awk '{ print ($1 < 6000) }')")"

# Ten million keys the key loop ignores, in a file.
awk 'BEGIN { line = sprintf("%1000s", ""); gsub(/ /, "1", line); for (i = 0; i < 10000; i++) print line }' >long.keys
keys=$(wc -c <long.keys)
short=$(peak_kb "$kwirl" --headless --keys ' ')
long=$(peak_kb "$kwirl" --headless --keys-file long.keys)
per_key=$(echo "$short $long $keys" | awk '{ printf "%.2f", ($2 - $1) * 1024 / $3 }')
echo "10 MB key script:                     peak $long kB against $short kB, $per_key bytes a key (goal at most 1.5): $(verdict "$(echo "$per_key" | awk '{ print ($1 <= 1.5) }')")"
