// Training and classification times of the SVM layer on synthetic problems of
// the program's shape: 765 dense features scaled to [-1, 1], positives first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bacterial/svm/svm.h"

using namespace vaskel;
using namespace vaskel::bacterial;

namespace {

struct Generator {
    std::uint64_t state;
    double Uniform() {  // in [0, 1)
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
    double Bell() {  // sum of four uniforms: mean 0, variance 1/3
        return (Uniform() + Uniform() + Uniform() + Uniform()) - 2.0;
    }
};

// Two overlapping Gaussian-ish classes, half of each: the class means differ
// by a small shift in every feature, each row has independent noise and a
// component along one common direction that correlates its features. With
// noise 0.5 about 8 % of the rows become support vectors and 1 % are removed
// as inconsistent, as in the trainings on real genomes; with noise 1.0 the
// classes overlap far more and the removal takes dozens of rounds.
std::vector<double> Problem(std::size_t count, double noise) {
    Generator gen{20240611};
    std::vector<double> shift(SVM_ROW);
    std::vector<double> common(SVM_ROW);
    for (int j = 1; j < SVM_ROW; ++j) {
        shift[j] = 0.1 * gen.Bell();
        common[j] = gen.Bell();
    }
    std::vector<double> rows(count * SVM_ROW);
    for (std::size_t i = 0; i < count; ++i) {
        const double label = i < count / 2 ? 1.0 : -1.0;
        double* row = rows.data() + i * SVM_ROW;
        row[0] = label;
        const double factor = 0.5 * gen.Bell();
        for (int j = 1; j < SVM_ROW; ++j)
            row[j] = label * shift[j] + factor * common[j] + noise * gen.Bell();
    }
    std::vector<double> min(SVM_ROW), max(SVM_ROW);
    SvmScale(rows.data(), count, -1.0, 1.0, min.data(), max.data());
    return rows;
}

void Train(benchmark::State& state, const SvmLearnParameter& parameter, double noise) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::vector<double> rows = Problem(count, noise);
    for (auto _ : state) {
        auto model = SvmLearn(rows.data(), count, parameter);
        benchmark::DoNotOptimize(model);
    }
    SvmDualSolution solution;
    SvmSolveDual(rows.data(), count, parameter, solution);
    std::size_t support = 0;
    std::size_t excluded = 0;
    for (std::size_t i = 0; i < count; ++i) {
        support += solution.alpha[i] > 0.0 ? 1 : 0;
        excluded += solution.inconsistent[i] ? 1 : 0;
    }
    state.counters["iterations"] = static_cast<double>(solution.iterations);
    state.counters["rounds"] = solution.rounds;
    state.counters["checks"] = static_cast<double>(solution.checks);
    state.counters["workingSet"] = static_cast<double>(solution.workingSet);
    state.counters["support"] = static_cast<double>(support);
    state.counters["excluded"] = static_cast<double>(excluded);
    state.counters["precision"] = solution.finalPrecision;
}

void BM_SvmLearn(benchmark::State& state) { Train(state, LEARN_PARAMETER, 0.5); }
void BM_SvmLearnKeepIncon(benchmark::State& state) {
    Train(state, LEARN_PARAMETER_KEEP_INCON, 0.5);
}
void BM_SvmLearnOverlapping(benchmark::State& state) { Train(state, LEARN_PARAMETER, 1.0); }

// One row per call, as the start-codon scan classifies its sub-sequences.
void BM_SvmClassifyRow(benchmark::State& state) {
    const std::vector<double> rows = Problem(2000, 0.5);
    auto model = SvmLearn(rows.data(), 2000, LEARN_PARAMETER);
    std::size_t i = 0;
    double distance = 0.0;
    for (auto _ : state) {
        SvmClassify(rows.data() + i * SVM_ROW, 1, *model, &distance);
        benchmark::DoNotOptimize(distance);
        i = (i + 1) % 2000;
    }
}

}  // namespace

BENCHMARK(BM_SvmLearn)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvmLearnKeepIncon)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvmLearnOverlapping)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvmClassifyRow);
BENCHMARK_MAIN();
