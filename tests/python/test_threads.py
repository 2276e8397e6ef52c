"""Threads: threads= gives the genes of one thread, and calls from a pool of
Python threads run at once (the GIL is released) with the genes each gives
alone."""
import io
import threading
from concurrent.futures import ThreadPoolExecutor

import pytest

from conftest import vaskel


def gff(genes):
    f = io.StringIO()
    genes.write_gff(f, sequence_id="r")
    return f.getvalue()


@pytest.fixture(scope="module")
def pieces(chlamydia):
    """Four records of 250 kb of the bundled genome."""
    _, _, bases = chlamydia
    return [bases[k * 250000:(k + 1) * 250000] for k in range(4)]


@pytest.mark.parametrize("mode", ["default", "refine"])
def test_threads_give_the_same_genes(pieces, mode):
    one = gff(vaskel.GeneFinder(mode=mode).find_genes(pieces[0]))
    assert gff(vaskel.GeneFinder(mode=mode, threads=4).find_genes(pieces[0])) == one


def test_a_pool_gives_each_record_its_own_genes(pieces):
    finder = vaskel.GeneFinder(mode="refine")
    alone = [gff(finder.find_genes(p)) for p in pieces]
    with ThreadPoolExecutor(4) as pool:
        together = list(pool.map(lambda p: gff(finder.find_genes(p)), pieces))
    assert together == alone


def test_python_runs_while_genes_are_found(pieces):
    finder = vaskel.GeneFinder()
    worker = threading.Thread(target=finder.find_genes, args=(pieces[0],))
    steps = 0
    worker.start()
    while worker.is_alive():
        steps += 1
    worker.join()
    # With the GIL held through the call this loop would stand still.
    assert steps > 10000
