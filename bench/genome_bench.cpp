// Loading the largest reference genome and scanning both strands for the long
// ORFs, the first stages of every vaskel run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bacterial/default/genome_loading.h"
#include "bacterial/default/options.h"
#include "bacterial/default/strand_scan.h"

using namespace vaskel;
using namespace vaskel::bacterial;

namespace {

const char* const LARGEST_GENOME = SHARED_DATA_DIR "/ecoli_k12_mg1655.fna";

void BM_LoadAndScanLongOrfs(benchmark::State& state) {
    if (!std::filesystem::exists(LARGEST_GENOME)) {
        state.SkipWithError("../shared/data/ecoli_k12_mg1655.fna not found");
        return;
    }
    const VaskelSettings settings;
    for (auto _ : state) {
        Genome genome;
        LoadGenome(LARGEST_GENOME, genome, 1);
        auto scan = ScanBothStrands(genome, 500, ScanCodons(settings.geneticCode), false, 1);
        benchmark::DoNotOptimize(scan.orfs.data());
    }
}
BENCHMARK(BM_LoadAndScanLongOrfs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
