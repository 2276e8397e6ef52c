"""vaskel: the protein-coding genes of bacterial and archaeal sequences, found
by the engine of the vaskel program on sequences held in memory."""
from os import PathLike
from typing import IO, Iterator, List, Literal, Optional, Union, overload

__version__: str

Sequence = Union[str, bytes]

class Gene:
    """One predicted gene of a record: where it lies, how it starts, its score."""

    @property
    def begin(self) -> int:
        """First base, 1-based, in the record (the leftmost, whatever the strand)."""
    @property
    def end(self) -> int:
        """Last base, 1-based and inclusive, in the record."""
    @property
    def strand(self) -> Literal[1, -1]:
        """+1 for the given strand, -1 for its reverse complement."""
    @property
    def partial_begin(self) -> bool:
        """True when the gene runs off the record's left end or up to a gap."""
    @property
    def partial_end(self) -> bool:
        """True when the gene runs off the record's right end or up to a gap."""
    @property
    def start_type(self) -> str:
        """The start codon (ATG, GTG, TTG, ...) or 'Edge' for an open 5' end."""
    @property
    def score(self) -> float:
        """The program's score: the Z index, or in modes 'refine' and 'meta' the log odds of coding."""
    def sequence(self) -> str:
        """The gene's bases 5' to 3', lower case as the program writes them (n for any other base)."""
    def translate(self) -> str:
        """The protein: M first at a complete start, X for a codon with an unknown base, no final *."""

class Genes:
    """The genes of one record, in order along it, and their writers."""

    def __len__(self) -> int:
        """The number of genes."""
    @overload
    def __getitem__(self, index: int) -> Gene:
        """The gene at index (negative counts from the end); IndexError outside."""
    @overload
    def __getitem__(self, index: slice) -> List[Gene]:
        """The genes of a slice, as a list."""
    def __iter__(self) -> Iterator[Gene]:
        """The genes in order."""
    def write_gff(self, file: IO, sequence_id: str, header: bool = True) -> int:
        """Write the genes as GFF3, the lines `vaskel --gff` writes for a record
        named sequence_id; header=False leaves out the ## lines. The file may be
        opened as text or binary. Returns the number of characters written."""
    def write_translations(self, file: IO, sequence_id: str) -> int:
        """Write the proteins as FASTA, as `vaskel --faa` does. Returns the
        number of characters written."""
    def write_genes(self, file: IO, sequence_id: str) -> int:
        """Write the genes' bases as FASTA, as `vaskel --fna` does. Returns the
        number of characters written."""

class GeneFinder:
    """vaskel's gene finder for bacterial and archaeal sequences.

    mode='default' is the program's default method, mode='refine' its
    --refine (a sequence under 100 kb gets --meta's genes, as in the
    program), mode='meta' its --meta (each record read with the shipped
    model that fits it best, nothing learnt from it: contigs, plasmids).
    code is the NCBI translation table (--code), threads the program's
    --threads (the genes never depend on it), partial its --partial (genes
    may run off the ends and up to gaps) and min_gene_length its -g (30 to
    1000; None: 90, or a loaded model's).
    """

    def __init__(
        self,
        mode: Literal["default", "refine", "meta"] = "default",
        code: int = 11,
        threads: int = 1,
        *,
        partial: bool = False,
        min_gene_length: Optional[int] = None,
    ) -> None:
        """Make a finder. ValueError for an option the program refuses."""
    def train(self, *sequences: Sequence, names: Optional[List[str]] = None) -> None:
        """Train on the records of one genome, as `vaskel --save-model` (with
        --refine in mode='refine') does on a FASTA file of them; find_genes
        then predicts each record with that model, as --model does. names:
        the records' names (record_1, ... by default), which name a saved
        --refine model. Releases the GIL. ValueError for a protein or an
        empty sequence and in mode='meta', RuntimeError when no model can be
        trained (a genome under 100 kb in mode='refine', one the default
        stages cannot learn from in mode='default')."""
    def find_genes(self, sequence: Sequence) -> Genes:
        """The genes of one record. An untrained finder trains on the record
        itself, as the program does on a file of it (mode='meta' reads it
        with the shipped models); a trained one predicts with its model (a
        record without genes then gives no genes). Releases the GIL.
        ValueError for a protein, an empty sequence or FASTA text;
        RuntimeError when the record is too small to train on."""
    def save(self, path: Union[str, PathLike]) -> None:
        """Write the trained model as the program's model file (--save-model,
        or --refine --save-model in mode='refine'). ValueError when not
        trained, OSError when it cannot be written."""
    @staticmethod
    def load(
        path: Union[str, PathLike],
        threads: int = 1,
        *,
        partial: bool = False,
        min_gene_length: Optional[int] = None,
    ) -> "GeneFinder":
        """A trained finder from one of the program's model files (--model):
        the default method's gives mode='default', one --refine model
        mode='refine', a set of them mode='meta' with that set; the
        translation table and minimum gene length are the model's. OSError
        when the file cannot be read, ValueError when it is damaged or of
        another format."""
    @property
    def mode(self) -> str:
        """'default', 'refine' or 'meta'."""
    @property
    def code(self) -> int:
        """The translation table."""
    @property
    def threads(self) -> int:
        """The worker threads of each call."""
    @property
    def partial(self) -> bool:
        """Whether genes may run off the record ends."""
    @property
    def min_gene_length(self) -> int:
        """The minimum gene length in bases."""
    @property
    def trained(self) -> bool:
        """Whether the finder holds a model."""
