"""The Python module beside the program (run by bench/run_python.sh).

1. E. coli, one thread: the module's wall time (read the FASTA, find_genes,
   write_gff) over the program's (`vaskel ecoli.fna t.txt --gff g.gff`), in
   paired runs, program and module in turn; the median of the ratios, for the
   default method and --refine. Both write the same GFF3 (checked).
2. A ThreadPoolExecutor of 8 Python threads over 8 genomes, one GeneFinder
   call each, over the same 8 calls one after another: the median of the
   ratios of paired runs. Two sets: the 8 largest genomes of the shared data
   (whose ratio cannot go below its longest genome's share of the serial
   time, printed beside it) and 8 genomes of one size (8 x C. trachomatis);
   beside them 8 processes of the program against the same runs in turn,
   which shows what the machine gives 8 workers at the time.

usage: python_module.py VASKEL DATA_DIR RUNS
"""
import io
import os
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import vaskel


def read_bases(path):
    with open(path) as f:
        return "".join(line.strip() for line in f if not line.startswith(">"))


def record_name(path):
    with open(path) as f:
        return f.readline()[1:].split()[0]


def program_run(program, genome, options, folder):
    """Wall time of one program run and the GFF3 it wrote."""
    gff = os.path.join(folder, "program.gff")
    start = time.perf_counter()
    subprocess.run([program, genome, os.path.join(folder, "t.txt"), "--gff", gff, *options],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    os.remove(os.path.join(folder, "t.txt"))
    with open(gff) as f:
        return seconds, f.read()


def module_run(genome, mode, folder):
    """Wall time of the module doing the program's job: read, find, write."""
    gff = os.path.join(folder, "module.gff")
    start = time.perf_counter()
    bases = read_bases(genome)
    genes = vaskel.GeneFinder(mode=mode).find_genes(bases)
    with open(gff, "w") as f:
        genes.write_gff(f, sequence_id=record_name(genome))
    seconds = time.perf_counter() - start
    with open(gff) as f:
        return seconds, f.read()


def single_genome(program, data, runs):
    genome = os.path.join(data, "ecoli_k12_mg1655.fna")
    print("E. coli K-12, one thread: wall seconds (medians of %d paired runs)" % runs)
    print("| mode | program | module | module / program (median of pairs) | same GFF3 |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for mode, options in (("default", []), ("refine", ["--refine"])):
            pairs = []
            same = True
            for k in range(runs):
                # the order within a pair alternates, so that neither side always runs second
                if k % 2 == 0:
                    p, expected = program_run(program, genome, options, folder)
                    m, got = module_run(genome, mode, folder)
                else:
                    m, got = module_run(genome, mode, folder)
                    p, expected = program_run(program, genome, options, folder)
                pairs.append((p, m))
                same = same and got == expected
            print("| %s | %.2f | %.2f | %.3f | %s |" % (
                mode, statistics.median(p for p, _ in pairs), statistics.median(m for _, m in pairs),
                statistics.median(m / p for p, m in pairs), "yes" if same else "NO"))


def pool_against_serial(genomes, runs):
    finder = vaskel.GeneFinder()
    sequences = [read_bases(g) for g in genomes]
    gff = lambda genes: (lambda f: (genes.write_gff(f, sequence_id="r"), f.getvalue())[1])(io.StringIO())
    ratios, serial_times, pool_times, longest_share = [], [], [], []
    same = True
    for _ in range(runs):
        start = time.perf_counter()
        alone = []
        each = []
        for s in sequences:
            t = time.perf_counter()
            alone.append(gff(finder.find_genes(s)))
            each.append(time.perf_counter() - t)
        serial = time.perf_counter() - start
        start = time.perf_counter()
        with ThreadPoolExecutor(8) as pool:
            together = list(pool.map(lambda s: gff(finder.find_genes(s)), sequences))
        parallel = time.perf_counter() - start
        same = same and together == alone
        ratios.append(parallel / serial)
        serial_times.append(serial)
        pool_times.append(parallel)
        longest_share.append(max(each) / serial)
    return (statistics.median(serial_times), statistics.median(pool_times), statistics.median(ratios),
            statistics.median(longest_share), same)


def processes_against_serial(program, genomes, runs):
    """The same for the program: 8 processes at once over the 8 in turn, the
    machine's own bound on what 8 threads can get."""
    ratios = []
    with tempfile.TemporaryDirectory() as folder:
        command = lambda k, g: [program, g, os.path.join(folder, "t%d.txt" % k)]
        for _ in range(runs):
            start = time.perf_counter()
            for k, g in enumerate(genomes):
                subprocess.run(command(k, g), cwd=folder, check=True, stdout=subprocess.DEVNULL)
            serial = time.perf_counter() - start
            start = time.perf_counter()
            running = [subprocess.Popen(command(k, g), cwd=folder, stdout=subprocess.DEVNULL)
                       for k, g in enumerate(genomes)]
            assert all(p.wait() == 0 for p in running)
            ratios.append((time.perf_counter() - start) / serial)
            for name in os.listdir(folder):
                os.remove(os.path.join(folder, name))
    return statistics.median(ratios)


def pools(program, data, runs):
    fna = [os.path.join(data, name) for name in os.listdir(data) if name.endswith(".fna")]
    largest = sorted(fna, key=os.path.getsize, reverse=True)[:8]
    sets = [("8 largest shared genomes (%s)" % ", ".join(os.path.basename(g)[:-4] for g in largest), largest),
            ("8 x C. trachomatis", [os.path.join(data, "ctra_duw3.fna")] * 8)]
    print()
    print("ThreadPoolExecutor(8) over 8 genomes, GeneFinder() (one thread each), against the same calls in turn"
          " (medians of %d paired runs)" % runs)
    print("| genomes | serial s | pool s | pool / serial | bound: longest / serial | 8 program processes / serial |"
          " same genes |")
    print("|---|---|---|---|---|---|---|")
    for name, genomes in sets:
        serial, parallel, ratio, bound, same = pool_against_serial(genomes, runs)
        processes = processes_against_serial(program, genomes, runs)
        print("| %s | %.2f | %.2f | %.3f | %.3f | %.3f | %s |" % (name, serial, parallel, ratio, bound, processes,
                                                                "yes" if same else "NO"))


def main():
    program, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    print("load average: %.1f %.1f %.1f on %d cores" % (*os.getloadavg(), os.cpu_count()))
    single_genome(program, data, runs)
    pools(program, data, runs)


if __name__ == "__main__":
    main()
