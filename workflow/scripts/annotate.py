"""One genome of the workflow: runs its program without a shell and records what
happened in its log (the program's console and a last '# workflow:' line).

When the program fails with an exit status, run_genome() leaves empty outputs
and a status saying so, and returns: the other genomes go on, and the summary
step removes these outputs again so that nothing looks like a result. When the
program is killed by a signal (out of memory, a time limit), run_genome() raises
GenomeKilled: the job fails, and Snakemake may retry it with more resources.
Run as a script, it takes each value as one argument (no shell splits them) and
ends with status 1 when the program was killed."""
import argparse
import gzip
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

STATUS_LINE = "# workflow: "


class GenomeKilled(Exception):
    pass


def _prodigal(program, genome, out, log):
    # The peer reads plain FASTA only.
    with tempfile.NamedTemporaryFile("wb", suffix=".fna", delete=False) as plain:
        with gzip.open(genome, "rb") if _gzipped(genome) else open(genome, "rb") as f:
            shutil.copyfileobj(f, plain)
    try:
        cmd = [program, "-i", plain.name, "-f", "gff", "-o", out["gff"], "-a", out["faa"], "-d", out["fna"], "-q"]
        log.write("$ " + shlex.join(cmd) + "\n")
        log.flush()
        status = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT)
        if status == 0:
            shutil.copyfile(out["gff"], out["table"])
        return status
    finally:
        os.unlink(plain.name)


def _gzipped(path):
    with open(path, "rb") as f:
        return f.read(2) == b"\x1f\x8b"


def run_genome(genome, kind, program, args, label, threads, out, log_path, status_path, tool="vaskel"):
    """out: the paths of gff, faa, fna and table (the program's own result file)."""
    for path in list(out.values()) + [status_path]:
        if os.path.exists(path):
            os.remove(path)  # the result table is appended to: start afresh
    started = time.monotonic()
    with open(log_path, "w") as log:
        job = os.environ.get("SLURM_JOB_ID")
        if job:
            log.write("%sslurm job %s\n" % (STATUS_LINE, job))
        try:
            if tool == "prodigal":
                status = _prodigal(program, genome, out, log)
            else:
                cmd = [program, genome, out["table"], "--gff", out["gff"], "--faa", out["faa"], "--fna", out["fna"],
                       "--threads", str(threads)] + list(args)
                log.write("$ " + shlex.join(cmd) + "\n")
                log.flush()
                status = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT)
        except OSError as e:
            log.write("cannot run %s: %s\n" % (program, e))
            status = 127
        seconds = time.monotonic() - started
        state = "ok" if status == 0 else "failed (signal %d)" % -status if status < 0 else "failed (exit %d)" % status
        log.write("%s%s\t%.3f\n" % (STATUS_LINE, state, seconds))
    if status < 0:
        raise GenomeKilled("%s: %s was killed by signal %d" % (genome, label, -status))
    if status != 0:
        for path in out.values():
            open(path, "a").close()
    with open(status_path, "w") as f:
        f.write("%s\t%.3f\t%s\n" % (state, seconds, label))


def main():
    p = argparse.ArgumentParser(description="Annotate one genome of the workflow.")
    for name in ("genome", "kind", "program", "label", "gff", "faa", "fna", "table", "log", "status"):
        p.add_argument("--" + name, required=True)
    p.add_argument("--args", default="", help="the program's arguments, as on a command line")
    p.add_argument("--threads", type=int, default=1)
    p.add_argument("--tool", default="vaskel")
    a = p.parse_args()
    out = {"gff": a.gff, "faa": a.faa, "fna": a.fna, "table": a.table}
    try:
        run_genome(a.genome, a.kind, a.program, shlex.split(a.args), a.label, a.threads, out, a.log, a.status,
                   a.tool)
    except GenomeKilled as e:
        sys.exit(str(e))


if __name__ == "__main__":
    main()
