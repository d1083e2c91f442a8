#!/usr/bin/env python3
"""Nudges the LEVEL_PRESSURE table of make_content.py from a simulation report.

    build/release/desktop/vornpaw --simulate --seeds 20 --jobs 6 --report out/
    python3 tools/content/tune_levels.py out/      # rewrites the table
    python3 tools/content/make_content.py          # then regenerate and simulate again

A level the bot wins at its first try more often than its star's target
gets more pressure (the most when it keeps most of its health), one it wins
less often gets less; a level that stopped a seed's campaign (lost at every
try) gets clearly less, the more so the more seeds it stopped. Levels
reached by fewer than MIN_SEEDS seeds keep their value. Run it a few times
and keep the table of the best run. Standard library only.
"""
import csv
import math
import os
import re
import sys

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_content.py")
MIN_SEEDS = 4
GAIN = 1.0            # pressure factor per unit of win-rate error (exponential)
STEP = (0.8, 1.2)     # at most this much change per run
LIMITS = (0.35, 4.0)


def target(star):
    """The first-try win rate wanted in a star: the later stars are harder."""
    return 0.90 - 0.03 * (star - 1)


def read_table(text):
    m = re.search(r"^LEVEL_PRESSURE = \{\n(.*?)^\}", text, re.S | re.M)
    table = {}
    for s, l, v in re.findall(r"\((\d+), (\d+)\): ([0-9.]+)", m.group(1)):
        table[(int(s), int(l))] = float(v)
    return m, table


def write_table(text, m, table):
    lines = []
    for star in sorted({s for s, _ in table}):
        row = ["(%d, %d): %.2f," % (s, l, table[(s, l)]) for s, l in sorted(table) if s == star
               and abs(table[(s, l)] - 1.0) > 0.005]
        for i in range(0, len(row), 5):
            lines.append("    " + " ".join(row[i:i + 5]))
    return text[:m.start(1)] + "".join(line + "\n" for line in lines) + text[m.end(1):]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    rows = list(csv.DictReader(open(os.path.join(sys.argv[1], "levels.csv"))))
    text = open(GENERATOR, encoding="utf-8").read()
    m, table = read_table(text)
    levels = {}
    for r in rows:
        levels.setdefault((int(r["star"]), int(r["level"])), []).append(r)
    for (s, l), rs in sorted(levels.items()):
        if len(rs) < MIN_SEEDS:
            continue
        rate = sum(1 for r in rs if r["won"] == "1" and r["attempts"] == "1") / len(rs)
        factor = math.exp(GAIN * (rate - target(s)))
        health = sum(float(r["health_left"]) for r in rs) / len(rs)
        if rate >= target(s) and health > 0.6:
            factor = STEP[1]  # won with health to spare: far too easy
        stuck = sum(1 for r in rs if r["won"] != "1")
        if stuck:
            factor = min(factor, 0.85 ** stuck)
        factor = min(max(factor, STEP[0]), STEP[1])
        old = table.get((s, l), 1.0)
        table[(s, l)] = min(max(old * factor, LIMITS[0]), LIMITS[1])
        print("%d-%-2d first try %3.0f %% (%2d seeds): pressure %.2f -> %.2f" % (s, l, 100 * rate, len(rs), old,
                                                                            table[(s, l)]))
    open(GENERATOR, "w", encoding="utf-8").write(write_table(text, m, table))
    return 0


if __name__ == "__main__":
    sys.exit(main())
