#!/usr/bin/env python3
"""Crossword fill search for the weekly grid.

Finds fills of a block pattern from a word list by backtracking with
arc-consistency propagation, most-constrained slot first and randomised
restarts.  Every fill found is scored and written as one JSON line.
"""
import argparse
import json
import random
import sys
import time


def read_grid(path):
    rows = [ln.rstrip("\n") for ln in open(path) if ln.strip()]
    width = len(rows[0])
    if any(len(r) != width for r in rows):
        sys.exit("grid rows differ in length")
    return rows


def find_slots(rows):
    """Return slots as (number, direction, [cells]) in clue order."""
    h, w = len(rows), len(rows[0])
    white = lambda r, c: 0 <= r < h and 0 <= c < w and rows[r][c] == "."
    slots, num = [], 0
    for r in range(h):
        for c in range(w):
            if not white(r, c):
                continue
            starts_a = not white(r, c - 1) and white(r, c + 1)
            starts_d = not white(r - 1, c) and white(r + 1, c)
            if not (starts_a or starts_d):
                continue
            num += 1
            if starts_a:
                cells, k = [], c
                while white(r, k):
                    cells.append((r, k)); k += 1
                slots.append((num, "A", cells))
            if starts_d:
                cells, k = [], r
                while white(k, c):
                    cells.append((k, c)); k += 1
                slots.append((num, "D", cells))
    slots.sort(key=lambda s: (s[1] != "A", s[0]))
    return slots


def read_words(path, limit):
    words = []
    for ln in open(path):
        w = ln.strip().lower()
        if w and not w.startswith("#"):
            words.append(w)
    return words[:limit] if limit else words


def read_set(path):
    if not path:
        return set()
    out = set()
    for ln in open(path):
        ln = ln.split("#", 1)[0].strip().lower()
        out.update(ln.split())
    return out


class Lexicon:
    def __init__(self, words):
        self.by_len = {}
        for w in words:
            self.by_len.setdefault(len(w), []).append(w)
        self.index = {}   # word -> (length, bit position)
        self.full = {}
        self.mask = {}    # (length, pos, letter) -> bitmask
        for L, ws in self.by_len.items():
            self.full[L] = (1 << len(ws)) - 1
            for i, w in enumerate(ws):
                self.index[w] = (L, i)
                for p, ch in enumerate(w):
                    key = (L, p, ch)
                    self.mask[key] = self.mask.get(key, 0) | (1 << i)

    def letters(self, L, p, dom):
        return [ch for ch in "abcdefghijklmnopqrstuvwxyz"
                if dom & self.mask.get((L, p, ch), 0)]

    def members(self, L, dom):
        ws = self.by_len[L]
        out = []
        while dom:
            low = dom & -dom
            out.append(ws[low.bit_length() - 1])
            dom ^= low
        return out


class Solver:
    def __init__(self, slots, lex, rng):
        self.slots = slots
        self.lex = lex
        self.rng = rng
        self.lens = [len(s[2]) for s in slots]
        owner = {}
        for i, s in enumerate(slots):
            for p, cell in enumerate(s[2]):
                owner.setdefault(cell, []).append((i, p))
        self.cross = [[] for _ in slots]
        for cell, lst in owner.items():
            if len(lst) == 2:
                (a, pa), (b, pb) = lst
                self.cross[a].append((pa, b, pb))
                self.cross[b].append((pb, a, pa))

    def propagate(self, doms, queue):
        lex = self.lex
        while queue:
            s = queue.pop()
            Ls = self.lens[s]
            for ps, t, pt in self.cross[s]:
                Lt = self.lens[t]
                allowed = 0
                for ch in lex.letters(Ls, ps, doms[s]):
                    allowed |= lex.mask.get((Lt, pt, ch), 0)
                nd = doms[t] & allowed
                if nd != doms[t]:
                    if not nd:
                        return False
                    doms[t] = nd
                    if t not in queue:
                        queue.append(t)
        return True

    def assign(self, doms, s, word):
        L, bit = self.lex.index[word]
        doms = list(doms)
        doms[s] = 1 << bit
        queue = [s]
        # No word may appear twice in the grid.
        for t in range(len(doms)):
            if t != s and self.lens[t] == L and doms[t] >> bit & 1:
                doms[t] &= ~(1 << bit)
                if not doms[t]:
                    return None
                queue.append(t)
        return doms if self.propagate(doms, queue) else None

    def solve(self, doms, budget):
        self.nodes = 0
        self.budget = budget
        return self._search(doms, set())

    def _search(self, doms, done):
        self.nodes += 1
        if self.nodes > self.budget:
            return None
        best, best_n = None, None
        for s, d in enumerate(doms):
            if s in done:
                continue
            n = bin(d).count("1")
            if best_n is None or n < best_n or (n == best_n and self.rng.random() < 0.3):
                best, best_n = s, n
        if best is None:
            return doms
        cands = self.lex.members(self.lens[best], doms[best])
        self.rng.shuffle(cands)
        for w in cands[:60]:
            nd = self.assign(doms, best, w)
            if nd is None:
                continue
            res = self._search(nd, done | {best})
            if res is not None:
                return res
            if self.nodes > self.budget:
                return None
        return None


def common_prefix(a, b):
    n = 0
    for x, y in zip(a, b):
        if x != y:
            break
        n += 1
    return n


def score_fill(entries, weak, rank):
    """Higher is better.  Penalises weak glue words, plurals and shared roots."""
    score, notes = 0.0, []
    for w in entries:
        if w in weak:
            score -= 10; notes.append("weak:" + w)
        if w.endswith("s") and (w[:-1] in rank or (w.endswith("es") and w[:-2] in rank)):
            score -= 4; notes.append("plural:" + w)
        elif w.endswith("ed") and (w[:-1] in rank or w[:-2] in rank):
            score -= 2; notes.append("past:" + w)
        # Very common short words tend to be grammar rather than content.
        if rank.get(w, 9999) < 150:
            score -= 3
        score += len(w) * 0.5
    for i, a in enumerate(entries):
        for b in entries[i + 1:]:
            k = common_prefix(a, b)
            if k >= 4 or (k >= 3 and k == min(len(a), len(b))):
                score -= 15; notes.append("root:%s/%s" % (a, b))
    return score, notes


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--grid", default="grid.txt")
    ap.add_argument("--words", required=True, help="candidate words, most frequent first")
    ap.add_argument("--limit", type=int, default=6000)
    ap.add_argument("--ban", help="words never to use")
    ap.add_argument("--weak", help="words to penalise when scoring")
    ap.add_argument("--exclude-weak", action="store_true", help="drop weak words entirely")
    ap.add_argument("--fills", type=int, default=50, help="stop after this many fills")
    ap.add_argument("--seconds", type=float, default=240)
    ap.add_argument("--budget", type=int, default=4000, help="search nodes per restart")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default="-")
    args = ap.parse_args()

    rows = read_grid(args.grid)
    slots = find_slots(rows)
    words = read_words(args.words, args.limit)
    rank = {w: i + 1 for i, w in enumerate(words)}
    ban, weak = read_set(args.ban), read_set(args.weak)
    usable = [w for w in words if w not in ban and not (args.exclude_weak and w in weak)]
    lex = Lexicon(usable)
    rng = random.Random(args.seed)
    solver = Solver(slots, lex, rng)

    doms = [lex.full.get(len(s[2]), 0) for s in slots]
    if not solver.propagate(doms, list(range(len(slots)))):
        sys.exit("no fill possible with this word list")

    out = sys.stdout if args.out == "-" else open(args.out, "w")
    seen, restarts = set(), 0
    t0 = time.time()
    while len(seen) < args.fills and time.time() - t0 < args.seconds:
        restarts += 1
        res = solver.solve(doms, args.budget)
        if res is None:
            continue
        entries = [lex.members(solver.lens[i], d)[0] for i, d in enumerate(res)]
        key = tuple(entries)
        if key in seen:
            continue
        seen.add(key)
        h, w = len(rows), len(rows[0])
        grid = [list(r.replace(".", "?")) for r in rows]
        for (num, _, cells), word in zip(slots, entries):
            for (r, c), ch in zip(cells, word):
                grid[r][c] = ch
        score, notes = score_fill(entries, weak, rank)
        out.write(json.dumps({
            "score": round(score, 1),
            "grid": ["".join(g) for g in grid],
            "entries": {"%d%s" % (s[0], s[1]): e for s, e in zip(slots, entries)},
            "notes": notes,
        }) + "\n")
        out.flush()
    print("fills: %d, restarts: %d, %.0fs" % (len(seen), restarts, time.time() - t0),
          file=sys.stderr)


if __name__ == "__main__":
    main()
