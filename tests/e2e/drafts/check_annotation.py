#!/usr/bin/env python3
"""Checks what a run wrote for annotation pipelines against its input genome.

usage: check_annotation.py GENOME.fna[.gz] GFF [FAA FNA] [--code N]

- every CDS lies inside its record and crosses no run of 10 or more N (a gap);
- the FASTA IDs are the GFF3 IDs, in the same order;
- every gene sequence is the CDS taken from the input (reverse-complemented on -);
- every protein is the translation of that CDS from its phase: M first when the
  gene has its own start, X for a codon with an unknown base, no final stop;
  a gene closed at its 3' end ends at a stop codon of the table and holds no other.
Prints one line per fault and exits 1 when there is any.
"""
import gzip
import re
import sys
from urllib.parse import unquote

BASES = "tcag"
TABLES = {
    11: "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
    4: "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
    15: "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
    25: "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
    2: "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG",
    6: "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
}
TABLES[1] = TABLES[11]


def read_fasta(path):
    opener = gzip.open if open(path, "rb").read(2) == b"\x1f\x8b" else open
    records, name = {}, None
    with opener(path, "rt") as f:
        for line in f:
            if line.startswith(">"):
                name = line[1:].split()[0] if line[1:].split() else "record_%d" % (len(records) + 1)
                records[name] = []
            elif name is not None:
                records[name].append(re.sub(r"[^A-Za-z]", "", line))
    return {k: "".join(v).lower() for k, v in records.items()}


def own_bases(seq):
    return "".join(c if c in "acgt" else "n" for c in seq)


def revcomp(seq):
    return seq[::-1].translate(str.maketrans("acgtn", "tgcan"))


def translate(cds, phase, table, own_start):
    aa = []
    for p in range(phase, len(cds) - 2, 3):
        codon = cds[p:p + 3]
        if any(c not in BASES for c in codon):
            aa.append("X")
        else:
            aa.append(table[16 * BASES.index(codon[0]) + 4 * BASES.index(codon[1]) + BASES.index(codon[2])])
    if aa and aa[-1] == "*":
        aa.pop()
    if own_start and aa:
        aa[0] = "M"
    return "".join(aa)


def read_gff(path):
    genes = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            p = line.rstrip("\n").split("\t")
            attrs = dict(kv.split("=", 1) for kv in p[8].split(";"))
            genes.append(dict(seqid=unquote(p[0]), start=int(p[3]), end=int(p[4]), strand=p[6],
                              phase=int(p[7]), id=unquote(attrs["ID"]), partial=attrs["partial"],
                              start_type=attrs["start_type"]))
    return genes


def read_records(path):
    out, name = [], None
    with open(path) as f:
        for line in f:
            if line.startswith(">"):
                name = line[1:].split()[0]
                out.append([name, ""])
            else:
                out[-1][1] += line.strip()
    return out


def main(argv):
    code = 11
    if "--code" in argv:
        i = argv.index("--code")
        code = int(argv[i + 1])
        del argv[i:i + 2]
    genome = {k: own_bases(v) for k, v in read_fasta(argv[1]).items()}
    genes = read_gff(argv[2])
    faults = []
    gaps = {k: [(m.start(), m.end()) for m in re.finditer(r"n{10,}", v)] for k, v in genome.items()}
    for g in genes:
        seq = genome.get(g["seqid"])
        if seq is None or not (1 <= g["start"] <= g["end"] <= len(seq)):
            faults.append("%s lies outside its record" % g["id"])
            continue
        for a, b in gaps[g["seqid"]]:
            if g["start"] - 1 < b and a < g["end"]:
                faults.append("%s crosses the gap %s:%d-%d" % (g["id"], g["seqid"], a + 1, b))
    if len(argv) > 3:
        for path, kind in ((argv[3], "protein"), (argv[4], "gene")):
            records = read_records(path)
            if [r[0] for r in records] != [g["id"] for g in genes]:
                faults.append("the IDs of %s are not those of the GFF3" % path)
                continue
            for g, (name, letters) in zip(genes, records):
                cds = genome[g["seqid"]][g["start"] - 1:g["end"]]
                if g["strand"] == "-":
                    cds = revcomp(cds)
                want = cds if kind == "gene" else translate(cds, g["phase"], TABLES[code],
                                                            g["start_type"] != "Edge")
                if letters.lower() != want.lower():
                    faults.append("%s: the %s is not the CDS of the input" % (name, kind))
                closed3 = g["partial"][1 if g["strand"] == "+" else 0] == "0"
                if kind == "protein" and closed3:
                    body = translate(cds[:-3], g["phase"], TABLES[code], False)
                    if "*" in body or translate(cds[-3:], 0, TABLES[code], False) != "":
                        faults.append("%s: not one open frame ending at a stop codon of table %d" % (name, code))
    for f in faults[:20]:
        print(f)
    print("%d genes checked, %d faults" % (len(genes), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
