"""The genomes of a workflow run and how each one is annotated.

read_samples() reads a folder or a sample sheet and raises SampleError, with the
file or row at fault, for anything that would otherwise go wrong later (two files
of one name, an unknown kind, a missing genome). find_programs() resolves the
programs or raises SampleError. Everything per genome (its size, its kind, the
command) is computed on demand, so a cluster job that needs one genome reads one."""
import csv
import functools
import gzip
import os
import shlex
import shutil

ENDINGS = (".fna.gz", ".fa.gz", ".fasta.gz", ".fna", ".fa", ".fasta")
KINDS = ("bacterial", "viral")


class SampleError(Exception):
    pass


# Snakemake passes a job's sample name to the job's own command line (locally
# and on a cluster) in a form that these characters break: a file name may hold
# them, its sample name has each replaced by '_'.
UNSAFE = "'\"\\,=$`"


def genome_name(path):
    base = os.path.basename(path)
    for ending in ENDINGS:
        if base.endswith(ending):
            base = base[: -len(ending)]
            break
    return "".join("_" if c in UNSAFE or not c.isprintable() else c for c in base)


def _check_name(name, where):
    if not name or "/" in name or name.startswith(".") or name == "summary.tsv":
        raise SampleError("%s: the sample name %r cannot name a folder of the results" % (where, name))
    if any(c in UNSAFE or not c.isprintable() for c in name):
        raise SampleError("%s: the sample name %r holds one of %s, which Snakemake's job commands do not carry"
                          % (where, name, " ".join(UNSAFE)))


def _from_sheet(sheet):
    samples, rows = {}, {}
    with open(sheet, newline="") as f:
        reader = csv.DictReader(f, delimiter="\t")
        missing = [c for c in ("name", "path") if c not in (reader.fieldnames or [])]
        if missing:
            raise SampleError("%s: no column %s (the columns are name, path, kind)" % (sheet, ", ".join(missing)))
        for number, row in enumerate(reader, start=2):
            name = (row.get("name") or "").strip()
            where = "%s, row %d (%s)" % (sheet, number, name)
            _check_name(name, where)
            kind = (row.get("kind") or "").strip()
            if kind and kind not in KINDS:
                raise SampleError("%s: unknown kind %r; the kinds are bacterial, viral or empty (by size)"
                                  % (where, kind))
            path = (row.get("path") or "").strip()
            if not path:
                raise SampleError("%s: no path" % where)
            path = os.path.abspath(os.path.join(os.path.dirname(sheet), path))
            if name in samples:
                raise SampleError("%s and row %d both name the sample %r" % (where, rows[name], name))
            if not os.path.isfile(path):
                raise SampleError("%s: no genome file %s" % (where, path))
            samples[name], rows[name] = {"path": path, "kind": kind}, number
    return samples


def _from_folder(folder):
    samples = {}
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        if not entry.endswith(ENDINGS) or not os.path.isfile(path):
            continue
        name = genome_name(entry)
        _check_name(name, path)
        if name in samples:
            raise SampleError("%s and %s both give the sample name %r; rename one or use a sample sheet"
                              % (samples[name]["path"], path, name))
        samples[name] = {"path": path, "kind": ""}
    return samples


def read_samples(config):
    """name -> {path, kind}; kind is empty where the genome's size decides."""
    if config.get("samples"):
        samples = _from_sheet(os.path.abspath(config["samples"]))
        source = config["samples"]
    elif config.get("genomes"):
        folder = os.path.abspath(config["genomes"])
        if not os.path.isdir(folder):
            raise SampleError("no genome folder %s" % folder)
        samples = _from_folder(folder)
        source = folder
    else:
        raise SampleError("give the genomes: --config genomes=FOLDER or samples=SHEET.tsv")
    if not samples:
        raise SampleError("no genomes in %s (%s)" % (source, ", ".join("*" + e for e in ENDINGS)))
    return samples


def open_bytes(path):
    with open(path, "rb") as f:
        magic = f.read(2)
    return gzip.open(path, "rb") if magic == b"\x1f\x8b" else open(path, "rb")


@functools.lru_cache(maxsize=None)
def genome_size(path):
    """Letters and records of a FASTA file; only to choose a kind, a mode and the
    resources of its job (the summary reports what the program itself read)."""
    letters = records = 0
    try:
        with open_bytes(path) as f:
            for line in f:
                if line.startswith(b">"):
                    records += 1
                else:
                    letters += len(line.strip())
    except (OSError, EOFError):
        pass  # the program reports an unreadable file in its own words
    return letters, records


def find_programs(config, repo, kinds):
    """kind -> absolute path of its program: the setting, else the repository's
    build/, else the search path. Raises SampleError naming where it looked."""
    if config.get("tool") == "prodigal":
        wanted = {kind: ("prodigal", "prodigal", None) for kind in kinds}
    else:
        wanted = {}
        if "bacterial" in kinds:
            wanted["bacterial"] = ("vaskel", "vaskel", os.path.join(repo, "build", "bacterial", "vaskel"))
        if "viral" in kinds:
            wanted["viral"] = ("vaskel_v", "vaskel_v", os.path.join(repo, "build", "viral", "vaskel_v"))
    programs = {}
    for kind, (key, name, built) in wanted.items():
        given = config.get(key) or ""
        if given:
            found = shutil.which(given) if os.sep not in given else (given if os.access(given, os.X_OK) else None)
            if not found:
                raise SampleError("%s=%s: no such program" % (key, given))
        elif built and os.access(built, os.X_OK):
            found = built
        else:
            found = shutil.which(name)
            if not found:
                places = ("%s nor " % built if built else "") + "the search path (PATH)"
                raise SampleError("%s: found neither in %s; build it (make build), install it, or set %s=PATH"
                                  % (name, places, key))
        programs[kind] = os.path.abspath(found)
    return programs


def _flag(value):
    if isinstance(value, bool):
        return value
    return str(value).strip().lower() in ("1", "true", "yes", "on")


def plan(sample, config):
    """What one genome's job runs: kind, the arguments that shape its genes
    (mode and the user's extra arguments) and a label for the summary."""
    length, records = genome_size(sample["path"])
    kind = sample["kind"] or ("viral" if length < int(config["viral_below"]) else "bacterial")
    if config.get("tool") == "prodigal":
        return {"kind": kind, "args": [], "label": "prodigal"}
    extra = shlex.split(str(config.get("vaskel_v_args" if kind == "viral" else "vaskel_args") or ""))
    args = []
    if _flag(config.get("refine", True)) and "--refine" not in extra:
        args.append("--refine")
    partial = str(config.get("partial", "auto")).strip().lower()
    if (records > 1 if partial == "auto" else _flag(partial)) and "--partial" not in extra:
        args.append("--partial")
    args += extra
    name = "vaskel_v" if kind == "viral" else "vaskel"
    return {"kind": kind, "args": args, "label": " ".join([name] + [shlex.quote(a) for a in args])}


def resources(sample, config, attempt):
    """Memory (MB) and time (minutes) of one genome's job: from its size and
    mode, unless set, and doubled with each attempt after a kill."""
    megabases = genome_size(sample["path"])[0] / 1e6
    refine = "--refine" in plan(sample, config)["args"]
    # Peak memory: about 32 MB per Mb with --refine, 19 without (7 Mb and less,
    # both programs), beside some 150 MB of Snakemake's own job process.
    mem = config.get("mem_mb") or 1000 + int((40 if refine else 25) * megabases)
    runtime = config.get("runtime") or 10 + int((2 if refine else 1) * megabases)
    return int(mem) * attempt, int(runtime) * attempt
