"""A draft trained across its records, in each mode that trains: train()
learns the model that `vaskel --save-model` (with --refine) learns on a FASTA
file of the records, save() writes that file byte for byte, and
find_genes() then gives each record the genes that `vaskel --model` gives a
file of that record alone; load() reads the program's model files."""
import subprocess

import pytest

from conftest import module_outputs, vaskel, write_fasta

PIECES = 3
# (mode, the program's options for it); --partial throughout, as for a draft
MODES = [("default", []), ("refine", ["--refine"])]


@pytest.fixture(scope="module")
def draft(chlamydia, tmp_path_factory):
    """The bundled genome cut into three records, and a FASTA file of them."""
    _, _, bases = chlamydia
    size = len(bases) // PIECES + 1
    records = [("contig_%d" % (k + 1), bases[k * size:(k + 1) * size]) for k in range(PIECES)]
    folder = tmp_path_factory.mktemp("draft")
    return records, write_fasta(folder / "draft.fna", records), folder


@pytest.fixture(scope="module", params=MODES, ids=[m[0] for m in MODES])
def trained(request, draft):
    """A finder trained on the draft's records, with the program's options of its mode."""
    mode, options = request.param
    records, _, _ = draft
    finder = vaskel.GeneFinder(mode=mode, partial=True)
    finder.train(*(bases for _, bases in records), names=[name for name, _ in records])
    return finder, ["--partial", *options]


def test_the_saved_model_is_the_programs(draft, trained, program, tmp_path):
    finder, options = trained
    _, fasta, _ = draft
    subprocess.run([program, str(fasta), str(tmp_path / "t.txt"), *options, "--save-model",
                    str(tmp_path / "program.model")], cwd=tmp_path, check=True, capture_output=True)
    finder.save(tmp_path / "module.model")
    assert (tmp_path / "module.model").read_bytes() == (tmp_path / "program.model").read_bytes()


def test_each_record_gets_the_genes_of_the_model(draft, trained, run_program, tmp_path):
    finder, options = trained
    records, _, folder = draft
    finder.save(tmp_path / "draft.model")
    loaded = vaskel.GeneFinder.load(tmp_path / "draft.model", partial=True)
    assert (loaded.mode, loaded.trained, loaded.code, loaded.min_gene_length) == (finder.mode, True, 11, 90)
    for name, bases in records:
        expected = run_program(write_fasta(folder / (name + ".fna"), [(name, bases)]), *options,
                               "--model", tmp_path / "draft.model")
        assert module_outputs(finder.find_genes(bases), name) == expected, name
        assert module_outputs(loaded.find_genes(bases.encode()), name) == expected, name


def test_a_record_without_genes_gives_none(trained):
    finder, _ = trained
    assert len(finder.find_genes("ACGT" * 30)) == 0


def fnv1a64(data):
    """The checksum of the programs' model files: FNV-1a 64 of every byte before its line."""
    h = 0xcbf29ce484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001b3) % (1 << 64)
    return h


def test_a_set_of_models_gives_the_meta_mode(draft, trained, run_program, tmp_path):
    finder, _ = trained
    if finder.mode != "refine":
        pytest.skip("sets hold --refine models")
    finder.save(tmp_path / "one.model")
    # The model twice under two names, re-signed: a set of two, as --meta --model takes it.
    lines = [l for l in (tmp_path / "one.model").read_text().splitlines() if not l.startswith("checksum")]
    first = next(k for k, l in enumerate(lines) if l.startswith("model "))
    head = [l.replace("models 1", "models 2") for l in lines[:first]]
    second = ["model copy"] + lines[first + 1:]
    text = "\n".join(head + lines[first:] + second) + "\n"
    (tmp_path / "set.model").write_text(text + "checksum %016x\n" % fnv1a64(text.encode()))
    loaded = vaskel.GeneFinder.load(tmp_path / "set.model", partial=True)
    assert loaded.mode == "meta"
    records, _, folder = draft
    contig = records[0][1][:5000]
    expected = run_program(write_fasta(folder / "piece.fna", [("piece", contig)]), "--meta", "--partial",
                           "--model", tmp_path / "set.model")
    assert module_outputs(loaded.find_genes(contig), "piece") == expected


def test_model_files_that_cannot_be_used(tmp_path, trained):
    finder, _ = trained
    with pytest.raises(OSError, match="Can't open the model file"):
        vaskel.GeneFinder.load(tmp_path / "missing.model")
    finder.save(tmp_path / "m.model")
    text = (tmp_path / "m.model").read_text()
    (tmp_path / "cut.model").write_text(text[: len(text) // 2])
    with pytest.raises(ValueError, match="model file"):
        vaskel.GeneFinder.load(tmp_path / "cut.model")
    with pytest.raises(OSError, match="Can't write the model file"):
        finder.save(tmp_path / "no" / "such" / "folder.model")
    with pytest.raises(ValueError, match="not trained"):
        vaskel.GeneFinder().save(tmp_path / "x.model")
