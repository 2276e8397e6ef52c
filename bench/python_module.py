"""The Python module beside the program (run by bench/run_python.sh).

1. E. coli, one thread: the module's wall and processor time (read the
   FASTA, find_genes, write_gff) over the program's (`vaskel ecoli.fna t.txt
   --gff g.gff`), in paired runs, program and module in turn; the medians of
   the ratios, for the default method and --refine. Both write the same GFF3
   (checked).
2. A ThreadPoolExecutor of 8 Python threads over 8 genomes, one GeneFinder
   call each, over the same 8 calls one after another: the median of the
   ratios of paired runs. Two sets: the 8 largest genomes of the shared data
   (whose ratio cannot go below its longest genome's share of the serial
   time, printed beside it) and 8 genomes of one size (8 x C. trachomatis);
   beside them 8 processes of the program against the same runs in turn,
   which shows what the machine gives 8 workers at the time, and how the
   pool's calls spent their time: waiting for a CPU (a busy machine) or
   blocked (neither running nor waiting: what the module would serialise).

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
    """The bases of a one-record FASTA file."""
    with open(path) as f:
        return f.read().split("\n", 1)[1].replace("\n", "")


def record_name(path):
    with open(path) as f:
        return f.readline()[1:].split()[0]


def program_run(program, genome, options, folder):
    """Wall time of one program run and the GFF3 it wrote."""
    gff = os.path.join(folder, "program.gff")
    start = time.perf_counter()
    run = subprocess.Popen([program, genome, os.path.join(folder, "t.txt"), "--gff", gff, *options],
                           cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(run.pid, 0)
    seconds = time.perf_counter() - start
    run.returncode = status
    assert status == 0, "the program failed"
    os.remove(os.path.join(folder, "t.txt"))
    with open(gff) as f:
        # less the comment naming the command line, which a module call has not
        text = "".join(line for line in f if not line.startswith("# vaskel"))
    return seconds, usage.ru_utime + usage.ru_stime, text


def module_run(genome, mode, folder):
    """Wall time of the module doing the program's job: read, find, write."""
    gff = os.path.join(folder, "module.gff")
    start, processor = time.perf_counter(), time.process_time()
    bases = read_bases(genome)
    genes = vaskel.GeneFinder(mode=mode).find_genes(bases)
    with open(gff, "w") as f:
        genes.write_gff(f, sequence_id=record_name(genome))
    seconds, processor = time.perf_counter() - start, time.process_time() - processor
    with open(gff) as f:
        return seconds, processor, f.read()


def single_genome(program, data, runs):
    genome = os.path.join(data, "ecoli_k12_mg1655.fna")
    print("E. coli K-12, one thread: wall seconds (medians of %d paired runs)" % runs)
    print("| mode | program wall s | module wall s | module / program, wall | module / program, processor |"
          " same GFF3 |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for mode, options in (("default", []), ("refine", ["--refine"])):
            pairs = []
            same = True
            for k in range(runs):
                # the order within a pair alternates, so that neither side always runs second
                if k % 2 == 0:
                    p = program_run(program, genome, options, folder)
                    m = module_run(genome, mode, folder)
                else:
                    m = module_run(genome, mode, folder)
                    p = program_run(program, genome, options, folder)
                pairs.append((p, m))
                same = same and m[2] == p[2]
            print("| %s | %.2f | %.2f | %.3f | %.3f | %s |" % (
                mode, statistics.median(p[0] for p, _ in pairs), statistics.median(m[0] for _, m in pairs),
                statistics.median(m[0] / p[0] for p, m in pairs), statistics.median(m[1] / p[1] for p, m in pairs),
                "yes" if same else "NO"))


def thread_clock():
    """The calling thread's seconds on a CPU and waiting for one (the kernel's
    schedstat), or None where it cannot be read."""
    try:
        with open("/proc/thread-self/schedstat") as f:
            on_cpu, waiting = f.read().split()[:2]
        return int(on_cpu) / 1e9, int(waiting) / 1e9
    except OSError:
        return None


def timed_call(finder, sequence):
    """The GFF3 of one call, its wall time, and its thread's time on a CPU and waiting for one."""
    before, start = thread_clock(), time.perf_counter()
    f = io.StringIO()
    finder.find_genes(sequence).write_gff(f, sequence_id="r")
    wall, after = time.perf_counter() - start, thread_clock()
    cpu, waiting = (after[0] - before[0], after[1] - before[1]) if before and after else (wall, 0.0)
    return f.getvalue(), wall, cpu, waiting


def pool_against_serial(genomes, runs):
    finder = vaskel.GeneFinder()
    sequences = [read_bases(g) for g in genomes]
    ratios, serial_times, pool_times, longest_share, waited = [], [], [], [], []
    same = True
    for _ in range(runs):
        start = time.perf_counter()
        alone = [timed_call(finder, s) for s in sequences]
        serial = time.perf_counter() - start
        start = time.perf_counter()
        with ThreadPoolExecutor(8) as pool:
            together = list(pool.map(lambda s: timed_call(finder, s), sequences))
        parallel = time.perf_counter() - start
        same = same and [c[0] for c in together] == [c[0] for c in alone]
        ratios.append(parallel / serial)
        serial_times.append(serial)
        pool_times.append(parallel)
        longest_share.append(max(c[1] for c in alone) / serial)
        # Of the pool's call time: the share spent waiting for a CPU (a busy
        # machine), and the rest that is neither on a CPU nor waiting for one
        # (locks, input and output: what the module itself would serialise).
        total = sum(c[1] for c in together)
        waited.append((sum(c[3] for c in together) / total,
                       max(0.0, total - sum(c[2] + c[3] for c in together)) / total))
    return (statistics.median(serial_times), statistics.median(pool_times), statistics.median(ratios),
            statistics.median(longest_share), statistics.median(w[0] for w in waited),
            statistics.median(w[1] for w in waited), same)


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
          " pool calls: waiting for a CPU / blocked | same genes |")
    print("|---|---|---|---|---|---|---|---|")
    for name, genomes in sets:
        serial, parallel, ratio, bound, waiting, blocked, same = pool_against_serial(genomes, runs)
        processes = processes_against_serial(program, genomes, runs)
        print("| %s | %.2f | %.2f | %.3f | %.3f | %.3f | %.2f / %.2f | %s |" % (
            name, serial, parallel, ratio, bound, processes, waiting, blocked, "yes" if same else "NO"))


def main():
    program, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    print("load average: %.1f %.1f %.1f on %d cores" % (*os.getloadavg(), os.cpu_count()))
    single_genome(program, data, runs)
    pools(program, data, runs)


if __name__ == "__main__":
    main()
