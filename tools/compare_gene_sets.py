#!/usr/bin/env python3
"""Compare two gene sets record by record.

Each set is a GFF3 file (CDS features: seqid, start, end, strand) or a table of
"start end strand ..." lines (tab- or blank-separated, # comments; all in one
record named "genome"). A gene is identical in both when its record, start,
end and strand agree. Prints one line per record that has genes in either set
(--per-record), then the totals: genes of A, genes of B, identical genes,
records whose two sets are the same, and the share of A's genes found in B.
"""
import argparse
import collections
import sys


def read_genes(path):
    genes = collections.defaultdict(set)
    with open(path) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 8 and fields[2] == "CDS":
                genes[fields[0]].add((int(fields[3]), int(fields[4]), fields[6]))
                continue
            words = line.split()
            if len(words) >= 3 and words[0].isdigit() and words[1].isdigit() and words[2] in "+-":
                genes["genome"].add((int(words[0]), int(words[1]), words[2]))
    return genes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--per-record", action="store_true")
    args = parser.parse_args()
    a, b = read_genes(args.a), read_genes(args.b)
    total_a = total_b = same = same_records = records = 0
    for record in sorted(set(a) | set(b)):
        na, nb, ns = len(a[record]), len(b[record]), len(a[record] & b[record])
        records += 1
        same_records += na == nb == ns
        total_a, total_b, same = total_a + na, total_b + nb, same + ns
        if args.per_record:
            print(f"{record}\t{na}\t{nb}\t{ns}")
    share = same / total_a if total_a else 0.0
    print(f"genes A {total_a}  genes B {total_b}  identical {same} ({share:.4f} of A)  "
          f"records with the same genes {same_records} of {records}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
