/*
 * Turns each start candidate into six numbers and picks the one with the highest linear score. The
 * slope setters store their results in the candidates, and FindMax reads them back through
 * StartFeatures, so slopes must be set before scoring. A new upstream window calls for new x and y
 * slopes, while the z slopes stay valid.
 */
#include "bacterial/default/start_scoring.h"

#include <cmath>
#include <vector>

#include "scan/curve.h"

namespace vaskel::bacterial {

namespace {

// The constant sits right after the n weights, so coefficients trained with n = 4 must be scored
// with n = 4; with 5, their constant would weigh the codon prior.
double Score(const OrfStartType& candidate, const double* coefficients, unsigned n) {
    const auto features = StartFeatures(candidate);
    double sum = 0.0;
    for (unsigned i = 0; i < n; ++i) sum += coefficients[i] * features[i];
    return sum + coefficients[n];
}

}  // namespace

// Gives 1 at the most upstream candidate and falls downstream: distance 30 in span 300 gives
// exp(-0.1), about 0.905.
double ComputeU(std::uint64_t distance, std::uint64_t span) {
    return std::exp(-double(distance) / double(span));
}

double WindowSlope(std::string_view sequence, std::uint64_t base, int first, int last, char component) {
    // Signed: a window of a candidate near the strand start begins before base 0.
    const std::int64_t from = std::int64_t(base) + first;
    const std::int64_t to = std::int64_t(base) + last;
    // With the z window, base 30 gives from = -6, hence slope 0.
    if (last < first || from < 0 || to >= std::int64_t(sequence.size())) return 0.0;
    const int count = last - first + 1;
    // The z window's 57 values fit here without a heap allocation.
    int fixed[64];
    std::vector<int> large;
    int* walk = fixed;
    if (count > 64) {
        large.resize(count);
        walk = large.data();
    }
    Vaskel(sequence.data() + base, first, last, walk, component, 0);
    return LineFit(walk, count);
}

void SetZSlopes(StartList& list, std::string_view sequence) {
    for (OrfStartType& c : list)
        c.zSlope = WindowSlope(sequence, c.start - 1, Z_WINDOW_FIRST, Z_WINDOW_LAST, 'z');
}

void SetWindowSlopes(StartList& list, std::string_view sequence, UpstreamWindow window) {
    for (OrfStartType& c : list) {
        c.xSlope = WindowSlope(sequence, c.start - 1, window.first, window.last, 'x');
        c.ySlope = WindowSlope(sequence, c.start - 1, window.first, window.last, 'y');
    }
}

std::array<double, START_FEATURES> StartFeatures(const OrfStartType& c) {
    return {c.xSlope, c.ySlope, c.zSlope, c.codingContrast, c.codonPrior, ComputeU(c.distance, c.span)};
}

unsigned FindMax(StartList& list, const double* coefficients, unsigned n) {
    if (list.empty()) return 0;
    std::size_t winner = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].score = Score(list[i], coefficients, n);
        // Lists are scored again for each window, so old marks must go.
        list[i].mark = 'f';
        // >= hands ties to the later candidate; a NaN on either side never wins.
        if (i > 0 && list[i].score >= list[winner].score) winner = i;
    }
    list[winner].mark = 't';
    return winner == 0 ? 0 : 1;
}

}  // namespace vaskel::bacterial
