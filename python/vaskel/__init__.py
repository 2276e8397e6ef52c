"""vaskel: the protein-coding genes of bacterial and archaeal sequences, found
by the engine of the vaskel program on sequences held in memory.

    import vaskel
    finder = vaskel.GeneFinder(mode="refine", threads=4)
    genes = finder.find_genes(sequence)
    with open("genes.gff", "w") as f:
        genes.write_gff(f, sequence_id="contig_1")

The genes, and every line the writers give, are those of `vaskel` on a FASTA
file of the same record with the same mode and options.
"""
import os as _os

from ._vaskel import Gene, GeneFinder, Genes, __version__, _set_data_dir

# The package's own copy of random.dat (the shuffled negatives' numbers), used
# after the working folder's, as the program uses the copy installed with it.
_set_data_dir(_os.path.dirname(_os.path.abspath(__file__)))

__all__ = ["Gene", "GeneFinder", "Genes", "__version__"]
