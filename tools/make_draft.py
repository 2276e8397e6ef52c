#!/usr/bin/env python3
"""Cuts a complete genome into a draft assembly: many records, some with scaffold gaps.

usage: make_draft.py GENOME.fna OUT.fna[.gz] --records N [--gap-share F]
                     [--gap-length 100] [--seed S] [--map OUT.map.tsv]

The first record of GENOME.fna (plain or gzip) is cut at N - 1 pseudo-random
places (random.Random(S), so the same arguments give the same draft) into N
records contig_001, contig_002, ... in genome order, none shorter than
--min-piece bases. In a share F of the records, one or two runs of
--gap-length N are inserted at random places, at least 200 bases from the
record ends and from each other. Gaps are inserted, not written over bases:
every genome base is kept, once, on the forward strand. OUT is gzip-compressed
when its name ends in .gz.

The map (tab-separated, lines starting with '#' are comments) has one line per
piece of genome and one per gap, in record order:
  piece  RECORD  LOCAL_START  GENOME_START  LENGTH
  gap    RECORD  LOCAL_START  -             LENGTH
Coordinates are 1-based; LOCAL_START counts within the record.
"""
import argparse
import gzip
import random
import sys

GAP_MARGIN = 200  # no gap closer than this to a record end


def open_text(path, mode):
    """A text file, gzip-compressed when the name ends in .gz (read: or starts like gzip)."""
    if mode == "r":
        with open(path, "rb") as f:
            is_gzip = f.read(2) == b"\x1f\x8b"
    else:
        is_gzip = path.endswith(".gz")
    return gzip.open(path, mode + "t") if is_gzip else open(path, mode)


def read_first_record(path):
    """Name and sequence of the first FASTA record."""
    name, parts = None, []
    with open_text(path, "r") as f:
        for line in f:
            if line.startswith(">"):
                if name is not None:
                    break
                name = line[1:].split()[0] if line[1:].strip() else "genome"
            elif name is not None:
                parts.append(line.strip())
    if name is None:
        sys.exit(f"make_draft: no FASTA record in {path}")
    return name, "".join(parts)


def piece_lengths(total, count, minimum, rng):
    """count lengths, each at least minimum, that add up to total."""
    spare = total - count * minimum
    if spare < 0:
        sys.exit(f"make_draft: {total} bases do not make {count} pieces of {minimum}")
    cuts = sorted(rng.randint(0, spare) for _ in range(count - 1))
    bounds = [0] + cuts + [spare]
    return [minimum + b - a for a, b in zip(bounds, bounds[1:])]


def gap_offsets(length, rng):
    """Offsets (0-based, into the record's genome bases) where gaps go, one or two,
    leaving at least GAP_MARGIN bases before, between and after them."""
    count = min(2 if rng.random() < 0.25 else 1, length // GAP_MARGIN - 1)
    if count < 1:
        return []
    parts = piece_lengths(length, count + 1, GAP_MARGIN, rng)
    return [sum(parts[:i + 1]) for i in range(count)]


def make_records(genome, args):
    """Per record: name, sequence, and map rows (kind, local start, genome start, length)."""
    rng = random.Random(args.seed)
    lengths = piece_lengths(len(genome), args.records, args.min_piece, rng)
    with_gaps = set(rng.sample(range(args.records), round(args.gap_share * args.records)))
    width = max(3, len(str(args.records)))
    records, genome_pos = [], 0
    for i, length in enumerate(lengths):
        name = f"contig_{i + 1:0{width}d}"
        cuts = gap_offsets(length, rng) if i in with_gaps else []
        seq, rows, local = [], [], 1
        for a, b in zip([0] + cuts, cuts + [length]):
            if a > 0:
                seq.append("N" * args.gap_length)
                rows.append(("gap", local, "-", args.gap_length))
                local += args.gap_length
            seq.append(genome[genome_pos + a:genome_pos + b])
            rows.append(("piece", local, genome_pos + a + 1, b - a))
            local += b - a
        records.append((name, "".join(seq), rows))
        genome_pos += length
    return records


def write_fasta(path, records, width):
    with open_text(path, "w") as out:
        for name, seq, rows in records:
            gaps = sum(1 for r in rows if r[0] == "gap")
            out.write(f">{name} len={len(seq)} gaps={gaps}\n")
            for i in range(0, len(seq), width):
                out.write(seq[i:i + width] + "\n")


def write_map(path, source, records):
    with open(path, "w") as out:
        out.write(f"# draft of {source}\n# kind\trecord\tlocal_start\tgenome_start\tlength\n")
        for name, _, rows in records:
            for kind, local, genome_start, length in rows:
                out.write(f"{kind}\t{name}\t{local}\t{genome_start}\t{length}\n")


def main():
    p = argparse.ArgumentParser(description="Cut a complete genome into a draft assembly.")
    p.add_argument("genome")
    p.add_argument("out")
    p.add_argument("--records", type=int, required=True)
    p.add_argument("--gap-share", type=float, default=0.0)
    p.add_argument("--gap-length", type=int, default=100)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--min-piece", type=int, default=2000)
    p.add_argument("--line-width", type=int, choices=(60, 80), default=60)
    p.add_argument("--map")
    args = p.parse_args()
    if args.records < 1 or not 0 <= args.gap_share <= 1:
        p.error("--records must be at least 1 and --gap-share within 0..1")
    name, genome = read_first_record(args.genome)
    records = make_records(genome, args)
    write_fasta(args.out, records, args.line_width)
    if args.map:
        write_map(args.map, name, records)
    return 0


if __name__ == "__main__":
    sys.exit(main())
