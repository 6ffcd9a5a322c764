#!/bin/sh
# Speed and memory of the headless runner:
#
#   bench/headless.sh [BUILD] [RUNS]    BUILD: a build folder (default build/release); RUNS: 60
#
# Goals, each printed with its figure, its floor and "ok" or "MISSED":
#   - a headless session that ends in a screenshot takes at most 1.2 times
#     the CPU time of a plain C program that writes the same PNG with libpng
#     (bench/floors/png_plain.c, which links no part of kwirl); the two run in
#     turn and the ratio is taken pair by pair (bench/floors/paired_runs.c:
#     the kernel's accounting of each finished child, in microseconds);
#   - its peak resident memory is under 6 MB;
#   - a long key script is held in about its own size: a 10 MB script
#     raises the peak by at most 1.5 bytes a key.
# Also printed: the CPU time of `kwirl --version` beside that of /bin/true (the
# start of a program that does nothing), and the libraries a headless run loads
# beside the floor's. Needs GNU time (/usr/bin/time).
set -eu
build=$(cd "${1:-build/release}" && pwd)
runs=${2:-60}
kwirl=$build/kwirl
for tool in "$kwirl" "$build/bench/png_plain" "$build/bench/paired_runs" /usr/bin/time; do
    [ -x "$tool" ] || { echo "headless.sh: $tool is missing (build with KWIRL_BENCHMARKS on)" >&2; exit 2; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
script=' veltrosia{Down}{Down}crossword{Right}+]{Left}'
verdict() { if [ "$1" = 1 ]; then echo ok; else echo MISSED; fi; }
figure() { echo "$1" | awk -v name="$2" '$1 " " $2 == name { print $3 }'; }

# The session's final screen, for the floor to write again: the same bytes.
"$kwirl" --headless --keys "$script" --shot session.png
"$build/bench/png_plain" --unpack session.png screen.raw
"$build/bench/png_plain" screen.raw same.png
cmp -s session.png same.png || { echo "headless.sh: the floor's PNG differs from the session's" >&2; exit 1; }

paired=$("$build/bench/paired_runs" "$runs" "$kwirl" --headless --keys "$script" --shot session.png -- \
    "$build/bench/png_plain" screen.raw same.png)
session=$(figure "$paired" "A cpu_us")
floor=$(figure "$paired" "B cpu_us")
ratio=$(figure "$paired" "A/B cpu")
version=$("$build/bench/paired_runs" 40 "$kwirl" --version -- /bin/true)
echo "headless session with screenshot:     $session us CPU (median of $runs)"
echo "  floor, plain C libpng writer:       $floor us CPU"
echo "  ratio pair by pair $ratio (goal at most 1.20): $(verdict "$(echo "$ratio" | awk '{ print ($1 <= 1.2) }')")"
echo "kwirl --version:                      $(figure "$version" "A cpu_us") us CPU"
echo "  floor, /bin/true:                   $(figure "$version" "B cpu_us") us CPU, ratio $(figure "$version" "A/B cpu") (no goal)"
# The libraries the dynamic loader maps for each (ld.so's own count of objects).
objects() { LD_DEBUG=statistics "$@" 2>&1 >/dev/null | awk '/number of relocations:/ { relocations = $NF } /relative relocations:/ { relative = $NF } END { print relocations " symbol and " relative " relative relocations" }'; }
echo "libraries loaded by a headless run:   $(ldd "$kwirl" | grep -c '=>') beside the floor's $(ldd "$build/bench/png_plain" | grep -c '=>'); $(objects "$kwirl" --headless --keys ' ') (the floor: $(objects "$build/bench/png_plain" screen.raw same.png))"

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
