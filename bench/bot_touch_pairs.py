#!/usr/bin/env python3
"""How often each pair of ships lies side by side or end to end in a file of
boards (one a line, 100 digits, 3 to 7 the ship of length 2 to 6), against
fleets drawn with each ship by the game's edge bias alone, overlaps redrawn.

    bench/bot_touch_pairs.py placed.txt
"""
import itertools
import random
import sys

# Drawn points per pointer cell along one axis (bot/placement_prior.cpp).
POINTER = [32, 16, 16, 16, 16, 16, 16, 16, 16, 40]
PAIRS = list(itertools.combinations(range(2, 7), 2))


def places(length):
    starts = [0] * 10
    for c in range(10):
        starts[min(max(0, c - 1), 10 - length)] += POINTER[c]
    cells, weights = [], []
    for line in range(10):
        for s in range(11 - length):
            for horizontal in (True, False):
                cells.append(frozenset(line * 10 + s + k if horizontal else (s + k) * 10 + line
                                       for k in range(length)))
                weights.append(POINTER[line] * starts[s])
    return cells, weights


def beside(cells):
    out = set()
    for i in cells:
        r, c = divmod(i, 10)
        for dr, dc in ((0, 1), (1, 0), (0, -1), (-1, 0)):
            if 0 <= r + dr < 10 and 0 <= c + dc < 10:
                out.add((r + dr) * 10 + c + dc)
    return out - cells


def count(fleets):
    touching = {p: 0 for p in PAIRS}
    for fleet in fleets:
        for a, b in PAIRS:
            touching[(a, b)] += bool(beside(fleet[a]) & fleet[b])
    return {p: n / len(fleets) for p, n in touching.items()}


def drawn(n, seed=1):
    rnd = random.Random(seed)
    table = {length: places(length) for length in range(2, 7)}
    fleets = []
    while len(fleets) < n:
        fleet = {L: rnd.choices(*table[L])[0] for L in range(2, 7)}
        if sum(len(c) for c in fleet.values()) == len(frozenset().union(*fleet.values())):
            fleets.append(fleet)
    return fleets


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        boards = [line.strip() for line in f if line.strip()]
    game = count([{L: frozenset(i for i, ch in enumerate(b) if ch == str(L + 1))
                   for L in range(2, 7)} for b in boards])
    alone = count(drawn(20000))
    for p in PAIRS:
        print(f"{p[0]} and {p[1]}: {game[p]:.3f} against {alone[p]:.3f}, "
              f"{game[p] / alone[p]:.2f} times")


if __name__ == "__main__":
    main()
