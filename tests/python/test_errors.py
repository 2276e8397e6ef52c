"""What the module refuses, as Python exceptions with the program's messages."""
import pytest

from conftest import vaskel

PROTEIN = "MKVLAAGIVGLLLAGCSSNKETQPTQEAPAVEEKAEEHHHHHHWWYYFFPPRRKKDDEE" * 20

# (name, call, exception, words of the message)
REFUSED = [
    ("protein_string", lambda: vaskel.GeneFinder().find_genes(PROTEIN), ValueError, "holds no nucleotide sequence"),
    ("protein_bytes", lambda: vaskel.GeneFinder().find_genes(PROTEIN.encode()), ValueError, "only"),
    ("protein_in_training", lambda: vaskel.GeneFinder().train("ACGT" * 100, PROTEIN), ValueError, "no nucleotide"),
    ("empty_sequence", lambda: vaskel.GeneFinder().find_genes(""), ValueError, "is empty"),
    ("fasta_text", lambda: vaskel.GeneFinder().find_genes(">r\nACGT\n"), ValueError, "FASTA text"),
    ("no_bases_at_all", lambda: vaskel.GeneFinder().find_genes("12 34\n"), ValueError, "is empty"),
    ("not_a_sequence", lambda: vaskel.GeneFinder().find_genes(42), TypeError, "incompatible"),
    ("nothing_to_train_on", lambda: vaskel.GeneFinder().train(), TypeError, "at least one"),
    ("too_short_to_train", lambda: vaskel.GeneFinder().find_genes("ATGAAACCCGGGTTTTAA" * 20), RuntimeError,
     "No proper 'long' ORF"),
    ("unknown_mode", lambda: vaskel.GeneFinder(mode="fast"), ValueError, "mode must be"),
    ("unknown_code", lambda: vaskel.GeneFinder(code=7), ValueError, "--code"),
    ("threads_zero", lambda: vaskel.GeneFinder(threads=0), ValueError, "--threads takes a number from 1 to 1024"),
    ("gene_length", lambda: vaskel.GeneFinder(min_gene_length=20), ValueError, "between 30 and 1000"),
    ("meta_training", lambda: vaskel.GeneFinder(mode="meta").train("ACGT" * 100), ValueError, "learns nothing"),
    ("meta_saving", lambda: vaskel.GeneFinder(mode="meta").save("x.model"), ValueError, "learns nothing"),
    ("names_without_sequences", lambda: vaskel.GeneFinder().train("ACGT" * 100, names=["a", "b"]), ValueError,
     "one name per sequence"),
]


@pytest.mark.parametrize("name,call,error,words", REFUSED, ids=[r[0] for r in REFUSED])
def test_refused(name, call, error, words):
    with pytest.raises(error, match=words):
        call()


def test_refine_training_needs_a_genome_of_100_kb(chlamydia):
    _, _, bases = chlamydia
    with pytest.raises(RuntimeError, match="at least 100000 bp"):
        vaskel.GeneFinder(mode="refine").train(bases[:90000])


def test_the_finder_tells_its_settings():
    finder = vaskel.GeneFinder(mode="refine", code=4, threads=3, partial=True, min_gene_length=150)
    assert (finder.mode, finder.code, finder.threads, finder.partial, finder.min_gene_length, finder.trained) == \
        ("refine", 4, 3, True, 150, False)
    assert repr(finder) == "GeneFinder(mode='refine', code=4, threads=3)"
