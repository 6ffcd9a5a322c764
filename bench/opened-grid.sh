#!/bin/sh
# Opening a large crossword against playing issue 6, headless:
#
#   bench/opened-grid.sh [BUILD] [RUNS]    BUILD: a build folder (default build/release); RUNS: 60
#
# Goal: opening a 21x21 file (tests/formats/fixtures/grid21x21.ipuz) and
# drawing its first play frame takes at most 1.3 times the CPU time of the
# same start of the built-in issue 6. The two run in turn and the ratio is
# taken pair by pair (bench/floors/paired_runs.c).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/release}" && pwd)
runs=${2:-60}
kwirl=$build/kwirl
file=$here/../tests/formats/fixtures/grid21x21.ipuz
for tool in "$kwirl" "$build/bench/paired_runs"; do
    [ -x "$tool" ] || { echo "opened-grid.sh: $tool is missing (build with KWIRL_BENCHMARKS on)" >&2; exit 2; }
done
[ -f "$file" ] || { echo "opened-grid.sh: $file is missing" >&2; exit 2; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-bench-grid.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
figure() { echo "$1" | awk -v name="$2" '$1 " " $2 == name { print $3 }'; }
# Any key leaves the title; the script then runs out on the first play frame.
paired=$("$build/bench/paired_runs" "$runs" "$kwirl" --headless --keys ' ' "$file" -- "$kwirl" --headless --keys ' ')
ratio=$(figure "$paired" "A/B cpu")
echo "a 21x21 file opened, first play frame: $(figure "$paired" "A cpu_us") us CPU (median of $runs)"
echo "  floor, issue 6's first play frame:   $(figure "$paired" "B cpu_us") us CPU"
ok=$(echo "$ratio" | awk '{ print ($1 <= 1.3) }')
echo "  ratio pair by pair $ratio (goal at most 1.30): $([ "$ok" = 1 ] && echo ok || echo MISSED)"
