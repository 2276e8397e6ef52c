"""The genomes of a workflow run: from a folder or from a sample sheet."""
import csv
import gzip
import os
import re

ENDINGS = (".fna.gz", ".fa.gz", ".fasta.gz", ".fna", ".fa", ".fasta")


def genome_name(path):
    base = os.path.basename(path)
    for ending in ENDINGS:
        if base.endswith(ending):
            return base[: -len(ending)]
    return base


def open_text(path):
    """A FASTA file, gzip told by its magic bytes."""
    with open(path, "rb") as f:
        magic = f.read(2)
    return gzip.open(path, "rt", errors="replace") if magic == b"\x1f\x8b" else open(path, errors="replace")


def fasta_stats(path):
    """Length, GC share and record count of a FASTA file (0, 0, 0 if unreadable)."""
    length = gc = records = 0
    try:
        with open_text(path) as f:
            for line in f:
                if line.startswith(">"):
                    records += 1
                    continue
                letters = re.sub(r"[^A-Za-z]", "", line)
                length += len(letters)
                gc += sum(letters.count(c) for c in "gcGC")
    except (OSError, EOFError):
        return 0, 0.0, 0
    return length, (gc / length if length else 0.0), records


def read_samples(config):
    """name -> {path, kind}; kind may be empty (decided by size when the job runs)."""
    samples = {}
    if config.get("samples"):
        with open(config["samples"]) as f:
            for row in csv.DictReader(f, delimiter="\t"):
                name = row["name"].strip()
                path = os.path.abspath(os.path.join(os.path.dirname(config["samples"]), row["path"].strip()))
                samples[name] = {"path": path, "kind": (row.get("kind") or "").strip()}
    elif config.get("genomes"):
        folder = config["genomes"]
        for entry in sorted(os.listdir(folder)):
            if entry.endswith(ENDINGS):
                samples[genome_name(entry)] = {"path": os.path.abspath(os.path.join(folder, entry)), "kind": ""}
    else:
        raise ValueError("give --config genomes=DIR or samples=FILE")
    if not samples:
        raise ValueError("no genomes found")
    return samples
