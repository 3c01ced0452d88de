#!/usr/bin/env python3
"""Writes the three input series of the golden files, the same bytes on every
run (Python's Mersenne Twister with fixed seeds, values printed in %e).
The files are committed; this script only says how they were made."""
import random


def frequency():
    # Fractional frequency around 2.5e-10: white FM of 1e-11 plus a random walk,
    # a linear drift of 2e-15 per sample, and three outliers of +2e-10.
    r = random.Random(20270103)
    walk = 0.0
    lines = ["Seeded fractional frequency, tau0 = 1 s"]
    for i in range(3000):
        walk += 2e-14 * r.gauss(0.0, 1.0)
        y = 2.5e-10 + 1e-11 * r.gauss(0.0, 1.0) + walk + 2e-15 * i
        if i in (500, 1500, 2500):
            y += 2e-10
        lines.append("%.8e" % y)
    return lines


def phase():
    # Phase in seconds: the sum of white FM of 1e-11 over tau0 = 1 s, read
    # with white PM of 3e-11 s.
    r = random.Random(31)
    x = 0.0
    lines = ["Seeded phase, tau0 = 1 s"]
    for _ in range(3000):
        x += 1e-11 * r.gauss(0.0, 1.0)
        lines.append("%.10e" % (x + 3e-11 * r.gauss(0.0, 1.0)))
    return lines


def gaps():
    # Time tags every 10 s and a frequency; the epochs 300-309 and 700 are
    # missing, and a line of text stands in place of epoch 500.
    r = random.Random(7)
    lines = ["Seeded frequency with gaps", "time(s) frequency"]
    for i in range(1200):
        y = 1.5e-10 + 5e-12 * r.gauss(0.0, 1.0)
        if 300 <= i <= 309 or i == 700:
            continue
        lines.append("receiver restarted" if i == 500 else "%d %.8e" % (10 * i, y))
    return lines


for name, make in (("frequency.dat", frequency), ("phase.dat", phase), ("gaps.dat", gaps)):
    with open(name, "w") as out:
        out.write("\n".join(make()) + "\n")
