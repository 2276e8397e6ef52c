/*
 * Estimates from a histogram of gene lengths how likely a gene is to have a given length or to
 * exceed it, and uses both to compare the possible starts of one ORF. ClassOf places a length in
 * its class for the counting and for the two chances alike, so they agree on the class limits.
 * EdgeStartTerms picks one of the chances per candidate and rescales them.
 */
#include "viral/refine/phage_model_lengths.h"

#include <algorithm>
#include <cmath>

namespace vaskel::viral {

namespace {

double ClassBegin(int k) { return GENE_LENGTH_BASE * std::pow(GENE_LENGTH_RATIO, k); }

// The class of a length and the share of its class (in log length) below it.
int ClassOf(double length, double& below) {
    // A length of 120 gives log 2 / log 1.45, about 1.87: class 1, with 0.87 of it below. The
    // floor of 1 keeps the log finite for length 0.
    const double x = std::log(std::max(length, 1.0) / GENE_LENGTH_BASE) / std::log(GENE_LENGTH_RATIO);
    if (x < 0) {
        below = 0.0;
        return 0;
    }
    const int k = std::min(int(x), GENE_LENGTH_CLASSES - 1);
    // The last class has no upper end: at most half of it lies below a length.
    below = k == GENE_LENGTH_CLASSES - 1 ? std::min(0.5, 0.5 * (x - k)) : x - k;
    return k;
}

double Total(const GeneLengthCounts& counts) {
    double total = 0.0;
    for (double c : counts) total += c + GENE_LENGTH_PSEUDO;
    return total;
}

}  // namespace

GeneLengthCounts CountGeneLengths(const std::vector<std::uint64_t>& lengths) {
    GeneLengthCounts counts{};
    for (std::uint64_t length : lengths) {
        double below = 0.0;
        counts[ClassOf(double(length), below)] += 1.0;
    }
    return counts;
}

bool HasGeneLengths(const GeneLengthCounts& counts) {
    return std::any_of(counts.begin(), counts.end(), [](double c) { return c > 0; });
}

double LogLongerThan(const GeneLengthCounts& counts, double length) {
    double below = 0.0;
    const int k = ClassOf(length, below);
    // The part of the length's own class above it, then the classes beyond; below stays under 1,
    // so the log is finite.
    double longer = (1.0 - below) * (counts[k] + GENE_LENGTH_PSEUDO);
    for (int j = k + 1; j < GENE_LENGTH_CLASSES; ++j) longer += counts[j] + GENE_LENGTH_PSEUDO;
    return std::log(longer / Total(counts));
}

double LogLengthChance(const GeneLengthCounts& counts, double length) {
    double below = 0.0;
    const int k = ClassOf(length, below);
    // The class's chance is spread evenly over its width in bases; the last class uses its nominal
    // end.
    const double width = ClassBegin(k + 1) - ClassBegin(k);
    return std::log(3.0 * (counts[k] + GENE_LENGTH_PSEUDO) / Total(counts) / width);
}

std::vector<double> EdgeStartTerms(const GeneLengthCounts& counts, const std::vector<double>& lengths,
                                   const std::vector<bool>& beyondEdge) {
    std::vector<double> terms(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        terms[i] = beyondEdge[i] ? LogLongerThan(counts, lengths[i]) : LogLengthChance(counts, lengths[i]);
    // max_element has nothing to point at in an empty list.
    if (terms.empty()) return terms;
    const double top = *std::max_element(terms.begin(), terms.end());
    for (double& t : terms) t -= top;
    return terms;
}

}  // namespace vaskel::viral
