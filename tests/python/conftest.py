"""Fixtures of the module's tests: the built program (VASKEL), the bundled
genomes (VASKEL_EXAMPLES) and a run of the program on a file, so that each
test compares the module with the program as a user meets it."""
import os
import subprocess
from pathlib import Path

import pytest

vaskel = pytest.importorskip("vaskel")


def read_fasta(path):
    """The (name, bases) of each record of a FASTA file."""
    records, name, parts = [], None, []
    for line in Path(path).read_text().splitlines():
        if line.startswith(">"):
            if name is not None:
                records.append((name, "".join(parts)))
            name, parts = line[1:].split()[0], []
        else:
            parts.append(line.strip())
    if name is not None:
        records.append((name, "".join(parts)))
    return records


def write_fasta(path, records):
    with open(path, "w") as f:
        for name, bases in records:
            f.write(">%s\n" % name)
            for i in range(0, len(bases), 70):
                f.write(bases[i:i + 70] + "\n")
    return path


@pytest.fixture(scope="session")
def program():
    path = os.environ.get("VASKEL")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("VASKEL does not name the built program")
    return path


@pytest.fixture(scope="session")
def examples():
    path = Path(os.environ.get("VASKEL_EXAMPLES", Path(__file__).parents[2] / "examples"))
    if not (path / "ctra_duw3.fna").exists():
        pytest.skip("the bundled genomes are not there")
    return path


@pytest.fixture(scope="session")
def chlamydia(examples):
    """The bundled C. trachomatis genome: its file, record name and bases."""
    [(name, bases)] = read_fasta(examples / "ctra_duw3.fna")
    return examples / "ctra_duw3.fna", name, bases


@pytest.fixture(scope="session")
def shared_data():
    path = Path(os.environ.get("SHARED_DATA_DIR", Path(__file__).parents[3] / "shared" / "data"))
    if not path.is_dir():
        pytest.skip("no shared data folder")
    return path


@pytest.fixture
def run_program(program, tmp_path):
    """run_program(genome, *options) -> {'gff': text, 'faa': ..., 'fna': ...}:
    the program's GFF3 and FASTA outputs of one run, in a folder of its own."""
    counter = [0]

    def run(genome, *options):
        counter[0] += 1
        folder = tmp_path / ("run%d" % counter[0])
        folder.mkdir()
        outputs = {kind: folder / ("out." + kind) for kind in ("gff", "faa", "fna")}
        command = [program, str(genome), str(folder / "table.txt"), *map(str, options)]
        for kind, path in outputs.items():
            command += ["--" + kind, str(path)]
        done = subprocess.run(command, cwd=folder, capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        texts = {kind: path.read_text() for kind, path in outputs.items()}
        # The program's GFF3 names its command line in a comment, which a module call has not.
        texts["gff"] = "".join(line for line in texts["gff"].splitlines(keepends=True)
                               if not line.startswith("# vaskel"))
        return texts

    return run


def module_outputs(genes, sequence_id):
    """The module's GFF3 and FASTA texts of a gene list."""
    import io
    texts = {}
    for kind, write in (("gff", genes.write_gff), ("faa", genes.write_translations), ("fna", genes.write_genes)):
        f = io.StringIO()
        write(f, sequence_id=sequence_id)
        texts[kind] = f.getvalue()
    return texts
