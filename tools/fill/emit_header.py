#!/usr/bin/env python3
"""Writes src/play/puzzle_content.hpp from a filled grid and its clues.

The grid file holds 13 lines of letters with '#' for black squares; the clue
file holds one "<number><A|D> <clue>" line per entry.
"""
import argparse
import sys

from fill import find_slots


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--solution", required=True)
    ap.add_argument("--clues", required=True)
    ap.add_argument("--out", default="-")
    args = ap.parse_args()

    rows = [ln.strip() for ln in open(args.solution) if ln.strip()]
    pattern = ["".join("#" if ch == "#" else "." for ch in r) for r in rows]
    slots = find_slots(pattern)
    clues = {}
    for ln in open(args.clues):
        if ln.strip() and not ln.startswith("#"):
            key, text = ln.rstrip("\n").split(" ", 1)
            clues[key.upper()] = text.strip()

    problems = []
    texts = {"A": [], "D": []}
    for num, d, cells in slots:
        key = "%d%s" % (num, d)
        word = "".join(rows[r][c] for r, c in cells).lower()
        clue = clues.get(key)
        if clue is None:
            problems.append("%s %s: no clue" % (key, word)); continue
        if not 4 <= len(clue) <= 25 or not all(" " <= ch <= "~" for ch in clue):
            problems.append("%s %s: bad length or characters: %r" % (key, word, clue))
        stem = word[:-1] if len(word) > 4 and word[-1] in "sed" else word
        if stem in clue.lower():
            problems.append("%s %s: clue gives the answer away: %r" % (key, word, clue))
        if '"' in clue or "\\" in clue:
            problems.append("%s: quote or backslash in clue" % key)
        texts[d].append(clue)
    if problems:
        sys.exit("\n".join(problems))

    sol = []
    for r, row in enumerate(rows):
        cells = ["0" if ch == "#" else ch.upper() for ch in row]
        seps = [" "] * 12
        if r in (0, len(rows) - 1):
            seps[0] = seps[11] = "0"
        line = " " + "".join(cells[c] + (seps[c] if c < 12 else "") for c in range(13)) + " "
        assert len(line) == 27
        sol.append(line)

    def arr(items, indent="    "):
        return "\n".join('%s"%s",' % (indent, t) for t in items)

    text = """#pragma once
#include <array>
#include <string_view>
namespace kwirl {
// The issue's clues, in clue-index order (clue number order within each direction).
inline constexpr std::array<std::string_view, 29> acrossClueTexts = {
%s
};
inline constexpr std::array<std::string_view, 29> downClueTexts = {
%s
};
// The solution as the solution view prints it: one 27-character row per grid row.
inline constexpr std::array<std::string_view, 13> solutionRowTexts = {
%s
};
}
""" % (arr(texts["A"]), arr(texts["D"]), arr(sol))
    (sys.stdout if args.out == "-" else open(args.out, "w")).write(text)


if __name__ == "__main__":
    main()
