#!/usr/bin/env python3
"""One genome of the workflow: picks the program, runs it, keeps its console
and status. Always exits 0 and always leaves every declared output, so that a
failed genome does not stop the others; its status file says what happened."""
import argparse
import gzip
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from samples import fasta_stats  # noqa: E402


def command(a, kind):
    outputs = ["--gff", a.gff, "--faa", a.faa, "--fna", a.fna]
    if kind == "viral":
        return [a.vaskel_v, a.genome, a.out] + outputs + shlex.split(a.vaskel_v_args)
    return [a.vaskel, a.genome, a.out] + outputs + ["--threads", str(a.threads)] + shlex.split(a.vaskel_args)


def run_prodigal(a, log):
    # The peer reads plain FASTA only.
    with tempfile.NamedTemporaryFile("wb", suffix=".fna", delete=False) as plain:
        with open(a.genome, "rb") as f:
            data = f.read()
        plain.write(gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data)
    try:
        return subprocess.call([a.prodigal, "-i", plain.name, "-f", "gff", "-o", a.gff, "-a", a.faa,
                                "-d", a.fna, "-q"], stdout=log, stderr=subprocess.STDOUT)
    finally:
        os.unlink(plain.name)


def main():
    p = argparse.ArgumentParser()
    for name in ("genome", "kind", "out", "gff", "faa", "fna", "log", "status", "tool", "vaskel",
                 "vaskel-v", "prodigal", "vaskel-args", "vaskel-v-args"):
        p.add_argument("--" + name, default="")
    p.add_argument("--threads", type=int, default=1)
    p.add_argument("--viral-below", type=int, default=200000)
    a = p.parse_args()
    kind = a.kind
    if kind not in ("bacterial", "viral"):
        kind = "viral" if fasta_stats(a.genome)[0] < a.viral_below else "bacterial"
    for path in (a.out, a.gff, a.faa, a.fna):
        if os.path.exists(path):
            os.remove(path)  # the result table is appended to: start afresh
    started = time.monotonic()
    with open(a.log, "w") as log:
        if a.tool == "prodigal":
            program, status = "prodigal", run_prodigal(a, log)
        else:
            cmd = command(a, kind)
            extra = a.vaskel_v_args if kind == "viral" else a.vaskel_args
            program = (("vaskel_v " if kind == "viral" else "vaskel ") + extra).strip()
            log.write("$ " + " ".join(shlex.quote(c) for c in cmd) + "\n")
            log.flush()
            try:
                status = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT)
            except OSError as e:
                log.write("cannot run: %s\n" % e)
                status = 127
    seconds = time.monotonic() - started
    for path in (a.out, a.gff, a.faa, a.fna):
        if not os.path.exists(path):
            open(path, "w").close()
    with open(a.status, "w") as f:
        f.write("%s\t%d\t%.3f\t%s\n" % ("ok" if status == 0 else "failed", status, seconds, program))


if __name__ == "__main__":
    main()
