"""The module gives the program's genes, byte for byte in what it writes, on
the bundled genome in each mode; the genes' fields and sequences agree with
the written files, and the GFF3 passes genometools' validator."""
import shutil
import subprocess

import pytest

from conftest import module_outputs, vaskel

# (name, GeneFinder keywords, the program's options for the same run)
RUNS = [
    ("default", {}, []),
    ("refine", {"mode": "refine"}, ["--refine"]),
    ("refine_threads4", {"mode": "refine", "threads": 4}, ["--refine", "--threads", "4"]),
    ("default_partial_g120", {"partial": True, "min_gene_length": 120}, ["--partial", "-g", "120"]),
    ("mycoplasma_code", {"code": 4}, ["--code", "4"]),
    ("meta", {"mode": "meta"}, ["--meta"]),
]


@pytest.fixture(scope="module")
def found(chlamydia):
    """The module's genes of each run, found once."""
    _, _, bases = chlamydia
    return {name: vaskel.GeneFinder(**keywords).find_genes(bases) for name, keywords, _ in RUNS}


@pytest.mark.parametrize("name,keywords,options", RUNS, ids=[r[0] for r in RUNS])
def test_same_outputs_as_the_program(found, chlamydia, run_program, name, keywords, options):
    path, record, _ = chlamydia
    expected = run_program(path, *options)
    got = module_outputs(found[name], record)
    for kind in ("gff", "faa", "fna"):
        assert got[kind] == expected[kind], kind


def test_refine_genes_and_proteins_are_the_programs(found, chlamydia, run_program):
    path, record, _ = chlamydia
    gff = run_program(path, "--refine")["gff"]
    rows = [line.split("\t") for line in gff.splitlines() if not line.startswith("#")]
    genes = found["refine"]
    assert len(genes) == len(rows) > 800
    for gene, row in zip(genes, rows):
        assert (gene.begin, gene.end, "+" if gene.strand == 1 else "-") == (int(row[3]), int(row[4]), row[6])
        assert "start_type=%s;" % gene.start_type in row[8]
        assert row[5] == "%.4f" % gene.score


def test_fields_agree_with_sequences(found, chlamydia):
    _, _, bases = chlamydia
    complement = str.maketrans("acgtn", "tgcan")
    for gene in found["default_partial_g120"]:
        own = bases[gene.begin - 1:gene.end].lower()
        if gene.strand == -1:
            own = own.translate(complement)[::-1]
        assert gene.sequence() == own
        protein = gene.translate()
        assert "*" not in protein
        if not gene.partial_begin:
            assert protein[0] == "M" and gene.start_type == own[:3].upper()
        if not (gene.partial_begin or gene.partial_end):
            assert len(protein) == len(own) // 3 - 1


def test_genes_behave_as_a_sequence(found):
    genes = found["default"]
    listed = list(genes)
    assert len(listed) == len(genes)
    assert genes[-1].begin == listed[-1].begin and genes[0].end == listed[0].end
    assert [g.begin for g in genes[1:7:3]] == [listed[1].begin, listed[4].begin]
    with pytest.raises(IndexError):
        genes[len(genes)]


def test_header_false_writes_the_feature_lines_only(found):
    import io
    whole, features = io.StringIO(), io.StringIO()
    found["default"].write_gff(whole, sequence_id="x")
    found["default"].write_gff(features, sequence_id="x", header=False)
    assert whole.getvalue().endswith(features.getvalue())
    assert not features.getvalue().startswith("#") and features.getvalue().count("\n") == len(found["default"])


def test_binary_files_get_the_same_bytes(found, tmp_path):
    import io
    text = io.StringIO()
    found["default"].write_translations(text, sequence_id="x")
    with open(tmp_path / "p.faa", "wb") as f:
        found["default"].write_translations(f, sequence_id="x")
    assert (tmp_path / "p.faa").read_text() == text.getvalue()


@pytest.mark.parametrize("name", ["default", "refine", "default_partial_g120"])
def test_gff_passes_the_validator(found, tmp_path, name):
    gt = shutil.which("gt")
    if not gt:
        pytest.skip("genometools (gt) is not installed")
    path = tmp_path / "genes.gff"
    with open(path, "w") as f:
        found[name].write_gff(f, sequence_id="NC_000117.1 |odd;id")
    done = subprocess.run([gt, "gff3validator", str(path)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def test_meta_finds_the_genes_of_a_short_contig(chlamydia, run_program, tmp_path):
    from conftest import write_fasta
    _, _, bases = chlamydia
    contig = bases[200000:202000]
    finder = vaskel.GeneFinder(mode="meta", partial=True)
    genes = finder.find_genes(contig)
    assert len(genes) >= 1
    expected = run_program(write_fasta(tmp_path / "contig.fna", [("contig", contig)]), "--meta", "--partial")
    assert module_outputs(genes, "contig") == expected
