#!/usr/bin/env python3
"""Cuts contigs from finished genomes into one mixed FASTA file, as a metagenome assembly.

usage: make_contigs.py OUT.fna --map OUT.map.tsv NAME=GENOME.fna [NAME=GENOME.fna ...]
                       [--count N] [--min-length 500] [--max-length 5000] [--seed S]

From the first record of each genome (plain or gzip), N contigs of a length drawn
uniformly from [min, max] at uniformly drawn places (forward strand; contigs of
one genome may overlap) are taken with random.Random(S), so the same arguments
give the same file; the contigs of all genomes are then shuffled together. The
records are named NAME_0001, NAME_0002, ... (numbered in genome order before
the shuffle).

The map (tab-separated, '#' lines are comments) has one line per record:
  RECORD  GENOME_NAME  GENOME_START  LENGTH     (1-based)
tools/contig_genes.py turns reference gene tables and predictions on the
contigs into one table format that score-genes compares.
"""
import argparse
import gzip
import random
import sys


def read_first_record(path):
    with open(path, "rb") as f:
        is_gzip = f.read(2) == b"\x1f\x8b"
    opener = gzip.open if is_gzip else open
    name, parts = None, []
    with opener(path, "rt") as f:
        for line in f:
            if line.startswith(">"):
                if name is not None:
                    break
                name = line[1:].strip() or "genome"
            elif name is not None:
                parts.append(line.strip())
    if name is None:
        sys.exit(f"make_contigs: no FASTA record in {path}")
    return "".join(parts)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out")
    p.add_argument("genomes", nargs="+", metavar="NAME=GENOME.fna")
    p.add_argument("--map", required=True)
    p.add_argument("--count", type=int, default=300)
    p.add_argument("--min-length", type=int, default=500)
    p.add_argument("--max-length", type=int, default=5000)
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    if not 0 < a.min_length <= a.max_length:
        sys.exit("make_contigs: need 0 < --min-length <= --max-length")
    rng = random.Random(a.seed)
    contigs = []
    for argument in a.genomes:
        name, _, path = argument.partition("=")
        if not name or not path:
            sys.exit(f"make_contigs: '{argument}' is not NAME=GENOME.fna")
        seq = read_first_record(path)
        if len(seq) < a.max_length:
            sys.exit(f"make_contigs: {path} is shorter than --max-length")
        places = []
        for _ in range(a.count):
            length = rng.randint(a.min_length, a.max_length)
            places.append((rng.randint(0, len(seq) - length), length))
        for k, (start, length) in enumerate(sorted(places), 1):
            contigs.append((f"{name}_{k:04d}", name, start + 1, seq[start:start + length]))
    rng.shuffle(contigs)
    with open(a.out, "w") as out, open(a.map, "w") as m:
        m.write("# record\tgenome\tgenome_start\tlength\n")
        for record, name, start, bases in contigs:
            out.write(f">{record}\n")
            for i in range(0, len(bases), 80):
                out.write(bases[i:i + 80] + "\n")
            m.write(f"{record}\t{name}\t{start}\t{len(bases)}\n")


if __name__ == "__main__":
    main()
