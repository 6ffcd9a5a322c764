#!/bin/sh
# Checks, without changing anything, that every C++ source of the project is
# as clang-format (with the project's .clang-format) writes it. The issue's
# puzzle content is left as its generator (tools/fill) writes it.
#
#   scripts/check-format.sh          check; lists the files that differ
#   scripts/check-format.sh --fix    reformat them
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check-format: $format is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
files=$(git ls-files '*.cpp' '*.hpp' '*.h' | grep -v '^src/play/puzzle_content.hpp$' | grep -v '^tests/build/fixtures/')
if [ "${1:-}" = "--fix" ]; then
    # shellcheck disable=SC2086
    "$format" -i $files
    exit 0
fi
bad=""
for f in $files; do
    "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
if [ -n "$bad" ]; then
    echo "check-format: not formatted (scripts/check-format.sh --fix formats them):" >&2
    for f in $bad; do echo "  $f" >&2; done
    exit 1
fi
echo "check-format: all $(echo "$files" | wc -l) sources formatted"
