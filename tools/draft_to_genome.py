#!/usr/bin/env python3
"""Maps genes predicted on a draft (made by make_draft.py) back to the genome.

usage: draft_to_genome.py MAP.tsv PREDICTION.gff [--complete-only]
                          [--ref REF.cds.tsv --ref-out OUT.tsv]

Reads the CDS features of a GFF3 file (coordinates 1-based, local to the record
named in column 1) and prints them in genome coordinates as
start<TAB>end<TAB>strand, sorted, the table format of the reference gene tables.
--complete-only keeps only features whose partial attribute is 00 or absent.

Every CDS feature that overlaps a gap, or does not lie wholly inside one piece
of genome (another record name, past the record end), is reported on standard
error as 'crosses gap: ...' or 'outside piece: ...' and dropped; the exit
status is then 1. A last line on standard error gives the counts.

--ref with --ref-out writes the reference genes that lie wholly inside one
piece: genes broken by a cut or a gap cannot be found as complete genes.
"""
import argparse
import csv
import sys
from collections import Counter, defaultdict


def read_map(path):
    """Per record: sorted pieces (local start, genome start, length) and gaps (local start, length)."""
    pieces, gaps = defaultdict(list), defaultdict(list)
    with open(path) as f:
        for row in csv.reader((l for l in f if not l.startswith("#")), delimiter="\t"):
            kind, record, local, genome_start, length = row
            if kind == "piece":
                pieces[record].append((int(local), int(genome_start), int(length)))
            else:
                gaps[record].append((int(local), int(length)))
    return pieces, gaps


def read_cds(path):
    """CDS features: record, start, end, strand, partial attribute ('00' when absent)."""
    features = []
    with open(path) as f:
        for line in f:
            if line.startswith("##FASTA"):
                break
            p = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(p) < 9 or p[2] != "CDS":
                continue
            attrs = dict(a.split("=", 1) for a in p[8].split(";") if "=" in a)
            features.append((p[0], int(p[3]), int(p[4]), p[6], attrs.get("partial", "00")))
    return features


def to_genome(feature, pieces, gaps):
    """(genome start, genome end, problem or None) for one feature."""
    record, start, end, _, _ = feature
    if any(g <= end and start < g + n for g, n in gaps.get(record, [])):
        return None, None, "crosses gap"
    for local, genome_start, length in pieces.get(record, []):
        if local <= start and end < local + length:
            shift = genome_start - local
            return start + shift, end + shift, None
    return None, None, "outside piece"


def restrict_reference(ref_path, out_path, pieces):
    """Writes the reference genes lying wholly inside one piece of genome."""
    spans = sorted((g, g + n - 1) for rows in pieces.values() for _, g, n in rows)
    with open(ref_path) as f, open(out_path, "w") as out:
        for line in f:
            p = line.split("\t")
            if line.startswith("#") or len(p) < 3:
                continue
            start, end = int(p[0]), int(p[1])
            if any(a <= start and end <= b for a, b in spans):
                out.write(line if line.endswith("\n") else line + "\n")


def main():
    p = argparse.ArgumentParser(description="Map draft gene predictions back to the genome.")
    p.add_argument("map")
    p.add_argument("gff")
    p.add_argument("--complete-only", action="store_true")
    p.add_argument("--ref")
    p.add_argument("--ref-out")
    args = p.parse_args()
    if bool(args.ref) != bool(args.ref_out):
        p.error("--ref and --ref-out go together")
    pieces, gaps = read_map(args.map)
    features = read_cds(args.gff)
    genes, problems = [], Counter()
    for feature in features:
        start, end, problem = to_genome(feature, pieces, gaps)
        if problem:
            problems[problem] += 1
            record, a, b, strand, _ = feature
            print(f"{problem}: {record} {a}..{b} {strand}", file=sys.stderr)
        elif not args.complete_only or feature[4] == "00":
            genes.append((start, end, feature[3]))
    for start, end, strand in sorted(genes):
        print(f"{start}\t{end}\t{strand}")
    if args.ref:
        restrict_reference(args.ref, args.ref_out, pieces)
    print(f"{len(features)} CDS features, {len(genes)} mapped, "
          f"{problems['crosses gap']} cross a gap, {problems['outside piece']} outside one piece",
          file=sys.stderr)
    return 1 if sum(problems.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
