"""A draft trained across its records: train() learns the model that
`vaskel --save-model` learns on a FASTA file of the records, save() writes
that file byte for byte, and find_genes() then gives each record the genes
that `vaskel --model` gives a file of that record alone."""
import pytest

from conftest import module_outputs, vaskel, write_fasta

PIECES = 3


@pytest.fixture(scope="module")
def draft(chlamydia, tmp_path_factory):
    """The bundled genome cut into three records, and a FASTA file of them."""
    _, _, bases = chlamydia
    size = len(bases) // PIECES + 1
    records = [("contig_%d" % (k + 1), bases[k * size:(k + 1) * size]) for k in range(PIECES)]
    folder = tmp_path_factory.mktemp("draft")
    return records, write_fasta(folder / "draft.fna", records), folder


@pytest.fixture(scope="module")
def trained(draft):
    records, _, _ = draft
    finder = vaskel.GeneFinder(partial=True)
    finder.train(*(bases for _, bases in records))
    return finder


def test_the_saved_model_is_the_programs(draft, trained, program, tmp_path):
    import subprocess
    _, fasta, _ = draft
    subprocess.run([program, str(fasta), str(tmp_path / "t.txt"), "--partial", "--save-model",
                    str(tmp_path / "program.model")], cwd=tmp_path, check=True, capture_output=True)
    trained.save(tmp_path / "module.model")
    assert (tmp_path / "module.model").read_bytes() == (tmp_path / "program.model").read_bytes()


def test_each_record_gets_the_genes_of_the_model(draft, trained, run_program, tmp_path):
    records, _, folder = draft
    trained.save(tmp_path / "draft.model")
    loaded = vaskel.GeneFinder.load(tmp_path / "draft.model", partial=True)
    assert loaded.trained and loaded.code == 11 and loaded.min_gene_length == 90
    for name, bases in records:
        expected = run_program(write_fasta(folder / (name + ".fna"), [(name, bases)]), "--partial",
                               "--model", tmp_path / "draft.model")
        assert module_outputs(trained.find_genes(bases), name) == expected, name
        assert module_outputs(loaded.find_genes(bases.encode()), name) == expected, name


def test_a_record_without_genes_gives_none(trained):
    assert len(trained.find_genes("ACGT" * 30)) == 0


def test_model_files_that_cannot_be_used(tmp_path, trained):
    with pytest.raises(OSError, match="Can't open the model file"):
        vaskel.GeneFinder.load(tmp_path / "missing.model")
    trained.save(tmp_path / "m.model")
    text = (tmp_path / "m.model").read_text()
    (tmp_path / "cut.model").write_text(text[: len(text) // 2])
    with pytest.raises(ValueError, match="model file"):
        vaskel.GeneFinder.load(tmp_path / "cut.model")
    with pytest.raises(OSError, match="Can't write the model file"):
        trained.save(tmp_path / "no" / "such" / "folder.model")
    with pytest.raises(ValueError, match="not trained"):
        vaskel.GeneFinder().save(tmp_path / "x.model")
