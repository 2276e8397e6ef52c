// XyzValue189 over every ORF of at least 90 bp of both strands of the E. coli
// genome, as the first classification computes it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "seq/genome_reader.h"
#include "scan/orf.h"
#include "scan/phase_features.h"
#include "seq/strands.h"

using namespace vaskel;

namespace {

struct Orfs {
    std::string watson, crick;
    std::vector<GeneRecord> orfs;
};

// The static initializer runs at the first call only, so a null result for an unreadable genome is
// remembered too. The loaded data is kept until the program ends, and callers must test for null.
// The second strand is derived before either string goes through FilterAll.
const Orfs* LoadEcoli() {
    static const Orfs* loaded = [] {
        std::string text;
        if (!ReadWholeFile(SHARED_DATA_DIR "/ecoli_k12_mg1655.fna", text)) return (Orfs*)nullptr;
        auto* o = new Orfs;
        o->watson = ReadSeq(text, 1000).sequence;
        o->crick = CrickStrand(o->watson);
        FilterAll(o->watson);
        FilterAll(o->crick);
        const CodonSet codons{{"atg", "gtg", "ttg"}, {"taa", "tag", "tga"}};
        for (const auto& n : FindOrfWatson(o->watson, 'd', 90, codons)) o->orfs.push_back({0, n.start, n.end, 'd', 0, 0, 'f'});
        // The crick string is searched by the same function as the watson string, so start and end
        // count along the strand named by the letter in the record.
        for (const auto& n : FindOrfWatson(o->crick, 'c', 90, codons)) o->orfs.push_back({0, n.start, n.end, 'c', 0, 0, 'f'});
        return o;
    }();
    return loaded;
}

void BM_XyzValue189AllOrfs(benchmark::State& state) {
    const Orfs* o = LoadEcoli();
    if (!o) {
        state.SkipWithError("../shared/data/ecoli_k12_mg1655.fna not found");
        return;
    }
    // Loading and this one buffer come before the timed loop, so neither adds to the measured
    // time.
    std::vector<double> out(XYZ189_VALUES);
    std::size_t bases = 0;
    for (auto _ : state) {
        for (const auto& orf : o->orfs) {
            const std::string_view seq = GeneSequence(orf, o->watson, o->crick);
            XyzValue189(seq.data(), seq.size(), out.data());
            benchmark::DoNotOptimize(out.data());
            bases += seq.size();
        }
    }
    state.counters["orfs"] = double(o->orfs.size());
    // The bases add up over all iterations, which the rate divides by the elapsed time; the ORF
    // count is that of one pass.
    state.counters["bases/s"] = benchmark::Counter(double(bases), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XyzValue189AllOrfs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
