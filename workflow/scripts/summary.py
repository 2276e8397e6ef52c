"""The summary table of a workflow run: one row per genome, whatever ended it.

write_summary() reads each genome's status and log: the length and GC content
as the program printed them, the records and genes of its GFF3, or the cause of
a failure (the program's exit status or signal, or the state in which SLURM
ended the job: TIMEOUT, out of memory, ...). It then removes what a failed
genome left besides its log, so that nothing looks like a result and the next
run annotates it again. check_summary() raises SummaryFailed when any genome
failed."""
import os
import re
import subprocess

from annotate import STATUS_LINE

COLUMNS = ["name", "length", "gc", "records", "genes", "coding_density", "seconds", "status", "program"]
ENDINGS = (".gff", ".faa", ".fna", ".txt", ".status")
SLURM_CAUSES = {"TIMEOUT": "TIMEOUT", "OUT_OF_MEMORY": "out of memory"}


class SummaryFailed(Exception):
    pass


def _lines(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []


def _console_figures(log):
    """Length and GC share as the program printed them (both programs' words)."""
    length = gc = None
    for line in log:
        m = re.match(r"The (?:base pairs number of the genome \(bp\)|number of base pairs in the analyzed genome):"
                     r"\s*(\d+)\s*$", line)
        if m:
            length = int(m.group(1))
        m = re.match(r"The GC content of the genome:\s*([0-9.]+)%\s*$", line)
        if m:
            gc = float(m.group(1)) / 100
    return length, gc


def _gff_figures(gff):
    """Records, CDS spans and, from a peer's GFF, its length and GC share."""
    records, spans, peer_lengths, peer_gc = 0, [], [], []
    for line in _lines(gff):
        if line.startswith("##sequence-region"):
            records += 1
        elif line.startswith("# Sequence Data:"):
            m = re.search(r"seqlen=(\d+)", line)
            peer_lengths.append(int(m.group(1)) if m else 0)
        elif line.startswith("# Model Data:"):
            m = re.search(r"gc_cont=([0-9.]+)", line)
            peer_gc.append(float(m.group(1)) / 100 if m else 0.0)
        elif not line.startswith("#"):
            fields = line.split("\t")
            if len(fields) >= 8 and fields[2] == "CDS":
                spans.append((fields[0], int(fields[3]), int(fields[4])))
    peer = None
    if peer_lengths:
        total = sum(peer_lengths)
        gc = sum(l * g for l, g in zip(peer_lengths, peer_gc)) / total if total and peer_gc else None
        peer = (total, gc, len(peer_lengths))
    return records, spans, peer


def covered_bases(spans):
    """Bases covered by at least one CDS, overlaps counted once."""
    total, last = 0, {}
    for seqid, start, end in sorted(spans):
        begin = max(start, last.get(seqid, 0) + 1)
        if end >= begin:
            total += end - begin + 1
        last[seqid] = max(last.get(seqid, 0), end)
    return total


def _slurm_state(job, snakemake_log):
    """The state in which SLURM ended a job: from Snakemake's own report, else
    from the accounting, else from the controller (while it still knows the job)."""
    pattern = re.compile(r"SLURM-job '%s' failed, SLURM status is: '(\w+)'" % re.escape(job))
    for line in _lines(snakemake_log) if snakemake_log else []:
        m = pattern.search(line)
        if m:
            return m.group(1)
    for cmd, pick in ((["sacct", "-n", "-P", "-X", "-o", "State", "-j", job], r"^(\w+)"),
                      (["scontrol", "show", "job", job], r"JobState=(\w+)")):
        try:
            out = subprocess.run(cmd, capture_output=True, text=True, timeout=30).stdout
        except (OSError, subprocess.SubprocessError):
            continue
        m = re.search(pick, out, re.M)
        if m:
            return m.group(1)
    return None


def outcome(folder, name, snakemake_log=None):
    """(state, seconds) of one genome: 'ok', 'failed (CAUSE)' or 'not run'."""
    status = _lines(os.path.join(folder, name + ".status"))
    if status:
        state, seconds = status[0].split("\t")[:2]
        return state, seconds
    log_path = os.path.join(folder, name + ".log")
    if not os.path.exists(log_path):
        return "not run", ""
    notes = [line[len(STATUS_LINE):] for line in _lines(log_path) if line.startswith(STATUS_LINE)]
    if notes and not notes[-1].startswith("slurm job "):
        state, _, seconds = notes[-1].partition("\t")
        return (state, seconds) if state != "ok" else ("failed (outputs missing)", seconds)
    jobs = [note.split()[-1] for note in notes if note.startswith("slurm job ")]
    if jobs:
        state = _slurm_state(jobs[-1], snakemake_log)
        if state:
            return "failed (%s)" % SLURM_CAUSES.get(state, state), ""
    return "failed (killed)", ""


def summary_row(name, label, folder, snakemake_log=None):
    state, seconds = outcome(folder, name, snakemake_log)
    row = {"name": name, "seconds": seconds, "status": state, "program": label}
    if state == "ok":
        length, gc = _console_figures(_lines(os.path.join(folder, name + ".log")))
        records, spans, peer = _gff_figures(os.path.join(folder, name + ".gff"))
        if peer:
            length, gc, records = peer
        row.update(length=length if length is not None else "", gc="%.4f" % gc if gc is not None else "",
                   records=records, genes=len(spans),
                   coding_density="%.4f" % (covered_bases(spans) / length) if length else "")
    return [str(row.get(column, "")) for column in COLUMNS]


def write_summary(labels, out, path, snakemake_log=None):
    """labels: name -> the program and arguments of its genome, in row order."""
    rows = [summary_row(name, label, os.path.join(out, name), snakemake_log) for name, label in labels.items()]
    for row in rows:
        if row[COLUMNS.index("status")] != "ok":
            for ending in ENDINGS:
                leftover = os.path.join(out, row[0], row[0] + ending)
                if os.path.exists(leftover):
                    os.remove(leftover)
    temporary = path + ".part"
    with open(temporary, "w") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    os.replace(temporary, path)
    return rows


def failed_rows(path):
    rows = [line.split("\t") for line in _lines(path)[1:]]
    return [(row[0], row[COLUMNS.index("status")]) for row in rows if row[COLUMNS.index("status")] != "ok"]


def check_summary(path):
    failed = failed_rows(path)
    if failed:
        raise SummaryFailed("%d genome(s) failed, see %s and each genome's .log: %s"
                            % (len(failed), path, "; ".join("%s %s" % pair for pair in failed)))
