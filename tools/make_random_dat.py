#!/usr/bin/env python3
"""Writes random.dat, the table of random fractions that vaskel's shuffled
negative samples are made with.

usage: make_random_dat.py [OUTPUT]   (default: data/random.dat)

20000 pairs of independent uniform draws from [0, 1), one pair per line,
10 decimals each. The seed is fixed, so the file is the same on every run;
the shipped data/random.dat was made by this script and must not change,
or every genome's predictions change with it.
"""
import random
import sys

SEED = 20261231
PAIRS = 20000


def main(argv):
    path = argv[1] if len(argv) > 1 else "data/random.dat"
    rng = random.Random(SEED)
    with open(path, "w") as out:
        for _ in range(PAIRS):
            out.write(f"{rng.random():.10f} {rng.random():.10f}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
