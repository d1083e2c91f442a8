#!/usr/bin/env python3
"""Nudges the LEVEL_PRESSURE table and the HP_STAR factors of make_content.py
from a simulation report.

    build/release/desktop/vornpaw --simulate --seeds 20 --jobs 6 --report out/
    python3 tools/content/tune_levels.py out/      # rewrites the two tables
    python3 tools/content/make_content.py          # then regenerate and simulate again

or all of it, round after round, keeping the table of the round with the
best score (the simulator must be built from the same tree, since it reads
the assets the generator writes):

    python3 tools/content/tune_levels.py --rounds 10 build/release/desktop/vornpaw out/ [JOBS]

and then, change by change on the report's own reading (five tries), keeping
a change only when the score does not grow:

    python3 tools/content/tune_levels.py --polish 30 build/release/desktop/vornpaw out/ [JOBS]

The rounds let a lost level be tried TUNING_ATTEMPTS times, so that every
seed goes on to the later levels and each level is measured over all of
them; a seed that needed more than ATTEMPTS tries counts as stopped. The
table kept is then simulated once more as the game's report does it.

A level the bot wins at its first try more often than its star's target
gets more pressure (the most when it keeps most of its health), one it wins
less often gets less; a level that stopped a seed's campaign gets clearly
less, the more so the more seeds it stopped. Levels reached by fewer than
MIN_SEEDS seeds keep their value. A star whose levels give about as many
stars as the star before (or more) gets a little tougher monsters, so the
stars fall as the map goes on. Standard library only.
"""
import csv
import math
import os
import re
import shutil
import subprocess
import sys

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_content.py")
MIN_SEEDS = 4
GAIN = 1.0            # pressure factor per unit of win-rate error (exponential)
STEP = (0.85, 1.15)   # at most this much change per run (shrinking over --rounds)
LIMITS = (0.2, 48.0)
TOUGHNESS = (0.7, 2.6)  # the limits of a star's monster toughness
TOUGHER = 1.04        # a star earning as many stars as the one before: its monsters' factor
STAR_MARGIN = 0.03    # ... unless it earns at least this many fewer


def target(star):
    """The first-try win rate wanted in a star: the later stars are harder."""
    return 0.75 - 0.03 * (star - 1)


def read_rows(report):
    return list(csv.DictReader(open(os.path.join(report, "levels.csv"))))


def by_level(rows):
    """The report's rows grouped by (star, level)."""
    levels = {}
    for r in rows:
        levels.setdefault((int(r["star"]), int(r["level"])), []).append(r)
    return levels


def first_try(rs):
    """The share of the rows won at the first try."""
    return sum(1 for r in rs if r["won"] == "1" and r["attempts"] == "1") / len(rs)


def mean_stars(rs):
    return sum(int(r["stars"]) for r in rs) / len(rs)


def read_toughness(text):
    m = re.search(r"^HP_STAR = \[([^\]]*)\]", text, re.M)
    return m, [float(v) for v in m.group(1).split(",")]


def write_toughness(text, m, factors):
    return text[:m.start(1)] + ", ".join("%.2f" % f for f in factors) + text[m.end(1):]


def nudge_toughness(text, rows):
    """Makes the monsters of a star that earns more stars than the star
    before it a little tougher (HP_STAR); the pressure of the levels does
    the rest."""
    m, factors = read_toughness(text)
    means = {}
    for star in range(1, len(factors) + 1):
        rs = [r for r in rows if int(r["star"]) == star]
        if len(rs) >= MIN_SEEDS:
            means[star] = mean_stars(rs)
    for star in range(2, len(factors) + 1):
        if star not in means or star - 1 not in means or means[star] < means[star - 1] - STAR_MARGIN:
            continue
        old = factors[star - 1]
        factors[star - 1] = round(min(old * TOUGHER, TOUGHNESS[1]), 2)
        print("star %d: %.2f stars after %.2f: toughness %.2f -> %.2f" % (star, means[star], means[star - 1], old,
                                                                       factors[star - 1]))
    return write_toughness(text, m, factors)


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


def nudge(report, step=STEP):
    rows = read_rows(report)
    text = open(GENERATOR, encoding="utf-8").read()
    m, table = read_table(text)
    for (s, l), rs in sorted(by_level(rows).items()):
        if len(rs) < MIN_SEEDS:
            continue
        rate = first_try(rs)
        factor = math.exp(GAIN * (rate - target(s)))
        health = sum(float(r["health_left"]) for r in rs) / len(rs)
        if rate >= target(s) and health > 0.6:
            factor = step[1]  # won with health to spare: far too easy
        stuck = sum(1 for r in rs if r["won"] != "1" or int(r["attempts"]) > ATTEMPTS)
        if stuck:
            factor = min(factor, 0.85 ** stuck)
        factor = min(max(factor, step[0]), step[1])
        old = table.get((s, l), 1.0)
        table[(s, l)] = min(max(old * factor, LIMITS[0]), LIMITS[1])
        print("%d-%-2d first try %3.0f %% (%2d seeds): pressure %.2f -> %.2f" % (s, l, 100 * rate, len(rs), old,
                                                                            table[(s, l)]))
    text = write_table(text, m, table)
    open(GENERATOR, "w", encoding="utf-8").write(nudge_toughness(text, rows))


ATTEMPTS = 5          # tries of a lost level before a campaign counts as stopped
TUNING_ATTEMPTS = 12  # tries while tuning: every seed goes on to the later levels


def score(report, missed):
    """How far a run is from the targets, read as if each level had ATTEMPTS
    tries: a seed that would stop weighs most, then a level won at the first
    try too seldom or too often, a star earning more stars than the one
    before, and a thing out of reach."""
    rows = read_rows(report)
    stopped = {r["seed"] for r in rows if r["won"] != "1" or int(r["attempts"]) > ATTEMPTS}
    levels = by_level(rows)
    outside = sum(1 for rs in levels.values() if not 0.4 <= first_try(rs) <= 0.95)
    means = [mean_stars([r for r in rows if int(r["star"]) == star]) for star in sorted({s for s, _ in levels})]
    rising = sum(1 for a, b in zip(means, means[1:]) if b > a)
    reach = sum(2 for line in missed if "out of reach" in line)
    # a level some seed passed only at its last tries or two is a stop
    # waiting for the next change: a little weight, so that of two tables
    # that meet as much the sturdier one is kept
    close = sum(1 for r in rows if r["won"] == "1" and ATTEMPTS - 1 <= int(r["attempts"]) <= ATTEMPTS)
    return 10 * len(stopped) + outside + 3 * rising + reach + 0.1 * close


def simulate(simulator, report, seeds, jobs, attempts):
    subprocess.run([sys.executable, os.path.join(os.path.dirname(GENERATOR), "make_content.py")], check=True,
                   stdout=subprocess.DEVNULL)
    out = subprocess.run([simulator, "--simulate", "--seeds", str(seeds), "--jobs", str(jobs), "--attempts",
                          str(attempts), "--report", report],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    return [line[len("target missed: "):] for line in out.splitlines() if line.startswith("target missed: ")]


def rounds(count, simulator, report, seeds=20, jobs=os.cpu_count() or 2):
    best = None
    for i in range(1, count + 1):
        missed = simulate(simulator, report, seeds, jobs, TUNING_ATTEMPTS)
        s = score(report, missed)
        print("round %d: score %.1f" % (i, s), flush=True)
        if best is None or s < best[0]:
            best = (s, open(GENERATOR, encoding="utf-8").read())
        if s == 0:
            break
        # the steps shrink from STEP to a third of it over the rounds
        shrink = 1 - 2 / 3 * (i - 1) / max(1, count - 1)
        nudge(report, (1 - (1 - STEP[0]) * shrink, 1 + (STEP[1] - 1) * shrink))
    open(GENERATOR, "w", encoding="utf-8").write(best[1])
    missed = simulate(simulator, report, seeds, jobs, ATTEMPTS)
    print("kept the table of score %.1f; with %d tries it misses:" % (best[0], ATTEMPTS))
    for line in missed:
        print("  " + line)


def misses(report, missed):
    """The single changes that would mend the run's misses, the most
    pressing first (a stopped seed, the stars' order, the band): (what,
    key, factor)."""
    rows = read_rows(report)
    changes = []
    for r in rows:
        if r["won"] != "1":
            changes.append(("pressure", (int(r["star"]), int(r["level"])), 0.85))
    levels = by_level(rows)
    band = []
    for key, rs in sorted(levels.items()):
        rate = first_try(rs)
        if rate > 0.95:
            band += [("pressure", key, f) for f in (1.5, 1.25, 1.12, 1.05)]
        elif rate < 0.4:
            band += [("pressure", key, 0.9), ("pressure", key, 0.95)]
    for line in missed:
        m = re.match(r"star (\d+) earns more stars", line)
        if not m:
            continue
        star = int(m.group(1))
        # its monsters tougher, or the star before's gentler
        changes += [("toughness", star, TOUGHER), ("toughness", star - 1, 1 / TOUGHER)]
        # or more pressure on the levels of that star, those that give the
        # most stars first
        stars = {key: mean_stars(rs) for key, rs in levels.items() if key[0] == star}
        for key in sorted(stars, key=lambda k: -stars[k]):
            changes.append(("pressure", key, 1.08))
        # or less on the levels of the star before, those that give the fewest first
        before = {key: mean_stars(rs) for key, rs in levels.items() if key[0] == star - 1}
        for key in sorted(before, key=lambda k: before[k]):
            changes.append(("pressure", key, 0.92))
    return changes + band


def apply(change):
    what, key, factor = change
    text = open(GENERATOR, encoding="utf-8").read()
    if what == "pressure":
        m, table = read_table(text)
        table[key] = min(max(table.get(key, 1.0) * factor, LIMITS[0]), LIMITS[1])
        text = write_table(text, m, table)
    else:
        m, factors = read_toughness(text)
        factors[key - 1] = round(min(max(factors[key - 1] * factor, TOUGHNESS[0]), TOUGHNESS[1]), 2)
        text = write_toughness(text, m, factors)
    open(GENERATOR, "w", encoding="utf-8").write(text)


def polish(count, simulator, report, seeds=20, jobs=os.cpu_count() or 2):
    """Mends the misses of the report's own reading (ATTEMPTS tries) one
    change at a time, keeping a change only when the score does not grow:
    a hill climb on the figures the report checks."""
    missed = simulate(simulator, report, seeds, jobs, ATTEMPTS)
    best = score(report, missed)
    print("polish: start at score %.1f" % best, flush=True)
    tried = set()
    for i in range(1, count + 1):
        todo = [c for c in misses(report, missed) if (c[0], c[1], c[2]) not in tried]
        if not todo or best == 0:
            break
        change = todo[0]
        tried.add(change)
        kept = open(GENERATOR, encoding="utf-8").read()
        apply(change)
        if open(GENERATOR, encoding="utf-8").read() == kept:
            continue  # at its limit already
        trial = report.rstrip("/") + ".try"
        now_missed = simulate(simulator, trial, seeds, jobs, ATTEMPTS)
        now = score(trial, now_missed)
        if now <= best:
            print("polish %d: %s %s x%.2f: score %.1f -> %.1f, kept" % (i, change[0], change[1], change[2], best, now),
                  flush=True)
            if now < best:
                tried.clear()
            best, missed = now, now_missed
            shutil.rmtree(report, ignore_errors=True)
            shutil.move(trial, report)
        else:
            print("polish %d: %s %s x%.2f: score %.1f -> %.1f, undone" % (i, change[0], change[1], change[2], best, now),
                  flush=True)
            open(GENERATOR, "w", encoding="utf-8").write(kept)
    # the assets are the kept table's again
    subprocess.run([sys.executable, GENERATOR], check=True, stdout=subprocess.DEVNULL)
    print("polish: kept score %.1f; it misses:" % best)
    for line in missed:
        print("  " + line)


def main():
    args = sys.argv[1:]
    if len(args) in (4, 5) and args[0] in ("--rounds", "--polish"):
        run = rounds if args[0] == "--rounds" else polish
        run(int(args[1]), args[2], args[3], jobs=int(args[4]) if len(args) == 5 else os.cpu_count() or 2)
        return 0
    if len(args) != 1:
        print(__doc__)
        return 2
    nudge(args[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
