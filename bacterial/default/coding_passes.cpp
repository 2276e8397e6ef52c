#include "bacterial/default/coding_passes.h"

#include <algorithm>
#include <cfloat>

#include "io/console.h"
#include "util/parallel_for.h"
#include "scan/phase_features.h"
#include "bacterial/default/strand_scan.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

constexpr double PRECISION_RETRAIN = 0.0001;
constexpr std::uint64_t SHORTEST_SCAN = 90;
constexpr std::uint64_t LONGEST_DEFAULT_SCAN = 210;
constexpr std::size_t CLASSIFY_BLOCK = 256;  // rows classified at once, one block per thread
constexpr std::size_t SHADOW_CHUNK = 64;     // rows of a pass matrix per chunk of the threads

// Whole-ORF scores, in blocks so that no row of every candidate is held at once.
void ClassifyWholeOrfs(std::string_view watson, std::string_view crick,
                       const std::vector<GeneRecord>& orfs, const SvmModel& model,
                       const ScalingRanges& ranges, std::vector<double>& scores, int threads) {
    scores.assign(orfs.size(), 0.0);
    ParallelFor(orfs.size(), CLASSIFY_BLOCK, threads, [&](std::size_t first, std::size_t last) {
        const std::size_t count = last - first;
        std::vector<double> rows(count * SVM_ROW, 0.0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view seq = GeneSequence(orfs[first + i], watson, crick);
            XyzValue189(seq.data(), seq.size(), &rows[i * SVM_ROW + 1]);
        }
        SvmClassifyScale(rows.data(), count, -1.0, 1.0, ranges.min.data(), ranges.max.data());
        SvmClassify(rows.data(), count, model, &scores[first]);
    });
}

UninitialisedVector<double> PassMatrix(const UninitialisedVector<double>& seedFeatures, std::string_view watson,
                               std::string_view crick, const std::vector<GeneRecord>& shadows,
                               int threads) {
    // Rows 0 to q - 1 the seeds (+1), then the shadows (-1).
    const std::size_t q = seedFeatures.size() / XYZ189_VALUES;
    UninitialisedVector<double> matrix((q + shadows.size()) * SVM_ROW);  // every value written below
    ParallelFor(q + shadows.size(), SHADOW_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            double* row = &matrix[i * SVM_ROW];
            if (i < q) {
                row[0] = 1.0;
                std::copy_n(&seedFeatures[i * XYZ189_VALUES], XYZ189_VALUES, row + 1);
                continue;
            }
            const std::string_view seq = GeneSequence(shadows[i - q], watson, crick);
            row[0] = -1.0;
            XyzValue189(seq.data(), seq.size(), row + 1);
        }
    });
    return matrix;
}

// One pass's re-scoring: the genes that score at least 0 replace genes. A pass
// that keeps no gene is passed over (false): the genes stay as the previous
// pass left them, their starts included; after the first pass it says so.
bool RescorePass(std::string_view watson, std::string_view crick, const SvmModel& model,
                 const ScalingRanges& ranges, std::vector<GeneRecord>& genes, const VaskelSettings& settings,
                 bool firstPass, ConsoleLog& log) {
    std::vector<double> scores;
    std::vector<GeneRecord> rescored = genes;
    ScoreFromBestStart(watson, crick, rescored, model, ranges, ScanStartCodons(settings.geneticCode), scores,
                       settings.extras.threads, log);
    std::vector<GeneRecord> survivors;
    for (std::size_t i = 0; i < rescored.size(); ++i)
        if (scores[i] >= 0.0) survivors.push_back(rescored[i]);
    if (!survivors.empty()) {
        genes = std::move(survivors);
        return true;
    }
    if (!firstPass) {
        NoteError(log, "");
        NoteError(log, "Fail to recognize genes.");
    }
    return false;
}

}  // namespace

std::unique_ptr<SvmModel> TrainStep(UninitialisedVector<double>& matrix, ScalingRanges& ranges, int threads) {
    const std::size_t rows = matrix.size() / SVM_ROW;
    SvmScale(matrix.data(), rows, -1.0, 1.0, ranges.min.data(), ranges.max.data(), threads);
    auto model = SvmLearn(matrix.data(), rows, LEARN_PARAMETER, threads);
    if (!model) return nullptr;
    if (model->finalPrecision < PRECISION_RETRAIN) {
        auto kept = SvmLearn(matrix.data(), rows, LEARN_PARAMETER_KEEP_INCON, threads);
        if (!kept) return nullptr;
        if (kept->finalPrecision > model->finalPrecision) model = std::move(kept);
    }
    return model;
}

UninitialisedVector<double> FirstTrainingMatrix(const SeedFeatureMatrices& seeds, int threads) {
    const std::size_t q = seeds.positive.size() / XYZ189_VALUES;
    UninitialisedVector<double> matrix(2 * q * SVM_ROW);  // every value written below
    ParallelFor(2 * q, SHADOW_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            double* row = &matrix[i * SVM_ROW];
            row[0] = i < q ? 1.0 : -1.0;
            const double* features = i < q ? &seeds.positive[i * XYZ189_VALUES] : &seeds.negative[(i - q) * XYZ189_VALUES];
            std::copy_n(features, XYZ189_VALUES, row + 1);
        }
    });
    return matrix;
}

OrfScan ScanCandidates(const Genome& genome, const VaskelSettings& settings) {
    const std::uint64_t scanLength =
        settings.geneMinLen >= SHORTEST_SCAN && settings.geneMinLen <= LONGEST_DEFAULT_SCAN
            ? SHORTEST_SCAN : settings.geneMinLen;
    return ScanBothStrands(genome, scanLength, ScanCodons(settings.geneticCode), settings.extras.partial,
                           settings.extras.threads);
}

std::size_t CountLongCandidates(const std::vector<GeneRecord>& candidates, std::uint64_t geneMinLen) {
    return std::count_if(candidates.begin(), candidates.end(),
                         [&](const GeneRecord& r) { return OrfLength(r) >= geneMinLen; });
}

std::vector<double> FirstClassification(std::string_view watson, std::string_view crick, double gc,
                                        std::vector<GeneRecord>& candidates, const SvmModel& model,
                                        const ScalingRanges& ranges, const VaskelSettings& settings,
                                        ConsoleLog& log) {
    std::vector<double> scores;
    Note(log, "Classifying ORFs   .................................................");
    if (gc < HIGH_GC) {
        ClassifyWholeOrfs(watson, crick, candidates, model, ranges, scores, settings.extras.threads);
        Note(log, "Determining coding potentials   ....................................");
    } else {
        ScoreFromBestStart(watson, crick, candidates, model, ranges, ScanStartCodons(settings.geneticCode), scores,
                           settings.extras.threads, log);
    }
    return scores;
}

std::vector<GeneRecord> PutativeGenes(const std::vector<GeneRecord>& candidates,
                                       const std::vector<double>& scores) {
    std::vector<GeneRecord> genes;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!(scores[i] >= 0.0)) continue;
        genes.push_back(candidates[i]);
        genes.back().score = scores[i];
    }
    return genes;
}

PassStatus RetrainingPasses(std::string_view watson, std::string_view crick,
                            const UninitialisedVector<double>& seedFeatures,
                            std::array<std::vector<GeneRecord>, 5>& shadows,
                            std::vector<GeneRecord>& genes, const VaskelSettings& settings,
                            ConsoleLog& log, std::vector<ScaledModel>* learnt) {
    ScalingRanges ranges;
    for (int k = 1; k <= 5; ++k) {
        auto matrix = PassMatrix(seedFeatures, watson, crick, shadows[k - 1], settings.extras.threads);
        auto model = TrainStep(matrix, ranges, settings.extras.threads);
        if (!model) return PassStatus::TrainFailed;
        matrix = {};
        const bool kept = RescorePass(watson, crick, *model, ranges, genes, settings, k == 1, log);
        shadows[k - 1] = {};
        if (learnt) learnt->push_back({*model, ranges});
        if (!kept && k == 1) return PassStatus::NoGene;
    }
    return PassStatus::Ok;
}

PassStatus AppliedPasses(std::string_view watson, std::string_view crick,
                         std::span<const ScaledModel> passes, std::vector<GeneRecord>& genes,
                         const VaskelSettings& settings, ConsoleLog& log) {
    for (std::size_t k = 0; k < passes.size(); ++k)
        if (!RescorePass(watson, crick, passes[k].svm, passes[k].ranges, genes, settings, k == 0, log) && k == 0)
            return PassStatus::NoGene;
    return PassStatus::Ok;
}

void RescaleScores(std::vector<GeneRecord>& genes) {
    if (genes.empty()) return;
    double smax = genes[0].score;
    double smin = DBL_MAX;
    for (const auto& g : genes) {
        smax = std::max(smax, g.score);
        if (g.score >= 0.0) smin = std::min(smin, g.score);
    }
    for (auto& g : genes) g.score = ScaleValue(g.score, 0.0, 1.0, smin, smax);
}

}  // namespace vaskel::bacterial
