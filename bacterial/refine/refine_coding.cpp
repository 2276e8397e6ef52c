#include "bacterial/refine/refine_coding.h"

#include <algorithm>

#include "bacterial/default/coding_passes.h"
#include "util/parallel_for.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

constexpr std::size_t WINDOWS_PER_CLASS = 2000;  // calibration windows of each kind and length
constexpr std::size_t READINGS_PER_SEED = 2;     // other readings of a seed among the SVM's negatives
constexpr std::size_t MATRIX_ROWS = 64;          // training rows per chunk of the threads

void FoldScaling(CodingModel& m) {
    m.constant = -m.svm->b;
    for (int j = 1; j < SVM_ROW; ++j) {
        const double w = m.svm->weights[j], lo = m.ranges.min[j], hi = m.ranges.max[j];
        if (hi == lo) {
            m.weight[j] = w;
            continue;
        }
        m.weight[j] = w * 2.0 / (hi - lo);
        m.constant += w * (-1.0 - lo * 2.0 / (hi - lo));
    }
}

}  // namespace

double CodingDecision(const CodingModel& m, const PhaseWordCounts& counts, std::size_t length, double* row) {
    XyzFromCounts(counts, length, row + 1);
    // Four running sums in a fixed order: the same value on every build.
    double sum[4] = {0, 0, 0, 0};
    int j = 1;
    for (; j + 3 < SVM_ROW; j += 4)
        for (int t = 0; t < 4; ++t) sum[t] += m.weight[j + t] * row[j + t];
    for (; j < SVM_ROW; ++j) sum[0] += m.weight[j] * row[j];
    return m.constant + ((sum[0] + sum[1]) + (sum[2] + sum[3]));
}

namespace {

double DecisionOf(const CodingModel& m, std::string_view seq, double* row) {
    PhaseWordCounts counts;
    CountPhaseWords(seq.data(), seq.size(), counts);
    return CodingDecision(m, counts, seq.size(), row);
}

// The five other readings of a gene's bases: the same strand from its second
// and third base, the opposite strand from its first, second and third base.
std::array<std::string_view, 5> OtherReadings(const Genome& g, const GeneRecord& gene) {
    GeneRecord opposite = gene;
    opposite.strand = gene.strand == 'd' ? 'c' : 'd';
    const std::string_view own = GeneSequence(gene, g.watson, g.crick);
    const std::string_view other = GeneSequence(opposite, g.watson, g.crick);
    auto cut = [](std::string_view s, std::size_t shift) {
        return s.substr(shift, (s.size() - shift) / 3 * 3);
    };
    return {cut(own, 1), cut(own, 2), cut(other, 0), cut(other, 1), cut(other, 2)};
}

}  // namespace

CodingModel TrainCodingModel(const Genome& g, const std::vector<GeneRecord>& seeds,
                  const std::array<std::vector<GeneRecord>, 5>& shadows, int threads) {
    // Without genes there is nothing to learn coding from (the shadows alone
    // would train a model of one class, every decision the same side).
    if (seeds.empty()) return {};
    // The rows in order: the seeds, the shadows by type, the seeds' other
    // readings; each row's values on the threads, written in its own place.
    std::vector<std::string_view> sequences;
    std::vector<double> labels;
    for (const auto& seed : seeds) sequences.push_back(GeneSequence(seed, g.watson, g.crick)), labels.push_back(1.0);
    for (const auto& type : shadows)
        for (const auto& orf : type) sequences.push_back(GeneSequence(orf, g.watson, g.crick)), labels.push_back(-1.0);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const auto readings = OtherReadings(g, seeds[i]);
        for (std::size_t t = 0; t < READINGS_PER_SEED; ++t)
            sequences.push_back(readings[(i + t) % 5]), labels.push_back(-1.0);
    }
    UninitialisedVector<double> matrix(sequences.size() * SVM_ROW);  // every value written below
    ParallelFor(sequences.size(), MATRIX_ROWS, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t r = first; r < last; ++r) {
            double* row = matrix.data() + r * SVM_ROW;
            row[0] = labels[r];
            XyzValue189(sequences[r].data(), sequences[r].size(), row + 1);
        }
    });
    CodingModel m;
    m.svm = TrainStep(matrix, m.ranges, threads);
    if (m.svm) FoldScaling(m);
    return m;
}

namespace {

// A window of one length cut from a reading, in frame, at an offset spread by n.
CalibrationSample WindowSample(const CodingModel& m, const CodonPairModel& pairs, std::string_view seq,
                               std::size_t length, std::size_t n, bool coding, double* row) {
    const std::size_t places = (seq.size() - length) / 3 + 1;
    const std::string_view window = seq.substr(3 * ((n * 7919) % places), length);
    return {DecisionOf(m, window, row), CodonPairTotal(pairs, window), coding};
}

// Windows of the seeds (coding) and of their other readings (not coding),
// or of the decoys (one window each) where the decoys long enough are as many
// as the seeds' windows; againstDecoys tells which.
std::vector<CalibrationSample> Windows(const Genome& g, const std::vector<GeneRecord>& seeds,
                                       std::size_t length, const CodingModel& m, const CodonPairModel& pairs,
                                       const std::vector<std::string>& decoys, char& againstDecoys) {
    std::vector<std::size_t> fitting;
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (OrfLength(seeds[i]) >= length + 3) fitting.push_back(i);
    std::vector<CalibrationSample> out;
    if (fitting.empty()) return out;
    const std::size_t step = std::max<std::size_t>(1, fitting.size() / WINDOWS_PER_CLASS);
    std::size_t longEnough = 0;
    while (longEnough < decoys.size() && decoys[longEnough].size() >= length) ++longEnough;
    // One contrast per class: a curve half against decoys, half against
    // readings would mean something else at each length.
    againstDecoys = longEnough >= (fitting.size() + step - 1) / step;
    std::vector<double> row(SVM_ROW);
    std::size_t used = 0;
    for (std::size_t n = 0; n < fitting.size(); n += step) {
        const GeneRecord& seed = seeds[fitting[n]];
        out.push_back(WindowSample(m, pairs, GeneSequence(seed, g.watson, g.crick), length, n, true, row.data()));
        if (againstDecoys) {
            // 7919 is prime: the decoys are taken in a spread order, each once.
            out.push_back(WindowSample(m, pairs, decoys[(used++ * 7919) % longEnough], length, n, false, row.data()));
        } else {
            const auto readings = OtherReadings(g, seed);
            out.push_back(WindowSample(m, pairs, readings[n % 5], length, n, false, row.data()));
        }
    }
    return out;
}

}  // namespace

LengthCalibration CalibrateOnWindows(const Genome& g, const CodingModel& m, const CodonPairModel& pairs,
                            const std::vector<GeneRecord>& seeds, int threads, const std::vector<std::string>& decoys,
                            std::array<char, CALIBRATION_CLASSES>* againstDecoys) {
    std::vector<std::vector<CalibrationSample>> byClass(CALIBRATION_CLASSES);
    std::array<char, CALIBRATION_CLASSES> against{};
    ParallelFor(CALIBRATION_CLASSES, 1, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k)
            byClass[k] = Windows(g, seeds, std::size_t(CALIBRATION_LENGTHS[k]), m, pairs, decoys, against[k]);
    });
    if (againstDecoys) *againstDecoys = against;
    return FitCalibration(byClass, threads);
}

}  // namespace vaskel::bacterial
