"""The summary table of a workflow run: one row per genome."""
import os

from samples import fasta_stats

COLUMNS = ["name", "length", "gc", "records", "genes", "coding_density", "seconds", "status", "program"]


def cds_spans(gff):
    spans = []
    with open(gff) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 8 and not line.startswith("#") and fields[2] == "CDS":
                spans.append((fields[0], int(fields[3]), int(fields[4])))
    return spans


def covered_bases(spans):
    """Bases covered by at least one CDS, overlaps counted once."""
    total, last = 0, {}
    for seqid, start, end in sorted(spans):
        begin = max(start, last.get(seqid, 0) + 1)
        if end >= begin:
            total += end - begin + 1
        last[seqid] = max(last.get(seqid, 0), end)
    return total


def summary_row(name, path, folder):
    length, gc, records = fasta_stats(path)
    with open(os.path.join(folder, name + ".status")) as f:
        state, code, seconds, program = f.read().rstrip("\n").split("\t")
    spans = cds_spans(os.path.join(folder, name + ".gff"))
    density = covered_bases(spans) / length if length else 0.0
    status = "ok" if state == "ok" else "failed (exit %s)" % code
    return [name, str(length), "%.4f" % gc, str(records), str(len(spans)), "%.4f" % density, seconds, status,
            program]


def write_summary(samples, out, path):
    rows = [summary_row(name, samples[name]["path"], os.path.join(out, name)) for name in sorted(samples)]
    with open(path, "w") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
