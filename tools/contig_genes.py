#!/usr/bin/env python3
"""Reference genes and predictions on contigs (made by make_contigs.py) in one coordinate system.

usage: contig_genes.py reference MAP.tsv NAME=REF.cds.tsv [...] [--genome NAME] [--lengths MIN:MAX]
       contig_genes.py predicted MAP.tsv PREDICTION.gff [--genome NAME] [--lengths MIN:MAX]

Each record K of the map (K counted from 0 in map order) gets the coordinates
K * 10^7 + its own 1-based position, so that genes of every record sit apart in
one table of start<TAB>end<TAB>strand, the format score-genes reads as a reference.
'reference' writes the reference genes that lie wholly inside a record (a gene
cut by a contig end cannot be found complete); 'predicted' writes the complete
CDS features (partial=00 or no partial attribute) of a GFF3 file. --genome
keeps the records of one genome only, --lengths those of MIN to MAX bases
(MIN included, MAX not), so that accuracy can be told by contig length.
"""
import argparse
import bisect
import sys
from collections import defaultdict

SPACING = 10**7


def read_map(path):
    records = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            record, genome, start, length = line.rstrip("\n").split("\t")
            records.append((record, genome, int(start), int(length)))
    return records


def kept(name, length, genome, lengths):
    return (genome is None or name == genome) and (lengths is None or lengths[0] <= length < lengths[1])


def reference(records, tables, genome, lengths=None):
    by_genome = defaultdict(list)
    for k, (record, name, start, length) in enumerate(records):
        if kept(name, length, genome, lengths):
            by_genome[name].append((start, start + length - 1, k))
    rows = []
    for name, path in tables.items():
        contigs = sorted(by_genome.get(name, []))
        firsts = [c[0] for c in contigs]
        longest = max((c[1] - c[0] + 1 for c in contigs), default=0)
        with open(path) as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                p = line.rstrip("\n").split("\t")
                a, b, strand = int(p[0]), int(p[1]), p[2]
                # Every contig that begins at or before the gene may hold it (contigs overlap).
                for i in range(bisect.bisect_right(firsts, a) - 1, -1, -1):
                    first, last, k = contigs[i]
                    if first < a - longest:
                        break
                    if first <= a and b <= last:
                        rows.append((k * SPACING + a - first + 1, k * SPACING + b - first + 1, strand))
    return rows


def predicted(records, gff, genome, lengths=None):
    index = {record: (k, name, length) for k, (record, name, _, length) in enumerate(records)}
    rows = []
    with open(gff) as f:
        for line in f:
            if line.startswith("#"):
                continue
            p = line.rstrip("\n").split("\t")
            if len(p) < 9 or p[2] != "CDS" or p[0] not in index:
                continue
            k, name, length = index[p[0]]
            if not kept(name, length, genome, lengths):
                continue
            attributes = dict(x.split("=", 1) for x in p[8].split(";") if "=" in x)
            if attributes.get("partial", "00") != "00":
                continue
            rows.append((k * SPACING + int(p[3]), k * SPACING + int(p[4]), p[6]))
    return rows


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("what", choices=["reference", "predicted"])
    p.add_argument("map")
    p.add_argument("files", nargs="+")
    p.add_argument("--genome")
    p.add_argument("--lengths", metavar="MIN:MAX")
    a = p.parse_args()
    lengths = None
    if a.lengths is not None:
        low, _, high = a.lengths.partition(":")
        if not (low.isdigit() and high.isdigit() and int(low) < int(high)):
            sys.exit(f"contig_genes: --lengths needs MIN:MAX with MIN < MAX, not '{a.lengths}'")
        lengths = (int(low), int(high))
    records = read_map(a.map)
    if a.what == "reference":
        tables = dict(x.split("=", 1) for x in a.files)
        rows = reference(records, tables, a.genome, lengths)
    else:
        rows = [r for path in a.files for r in predicted(records, path, a.genome, lengths)]
    for row in sorted(set(rows)):
        print(f"{row[0]}\t{row[1]}\t{row[2]}")


if __name__ == "__main__":
    main()
