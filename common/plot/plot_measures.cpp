#include "plot/plot_measures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

namespace vaskel::inline plot {

namespace {

// Per-letter steps of the four walks: x, y, z and g - c.
struct BaseStep {
    std::int8_t x = 0, y = 0, z = 0, skew = 0;
};

constexpr std::array<BaseStep, 256> BASE_STEPS = [] {
    std::array<BaseStep, 256> steps{};
    const auto set = [&steps](char lower, BaseStep step) {
        steps[static_cast<unsigned char>(lower)] = step;
        steps[static_cast<unsigned char>(lower - 'a' + 'A')] = step;
    };
    set('a', {1, 1, 1, 0});
    set('c', {-1, 1, -1, -1});
    set('g', {1, -1, -1, 1});
    set('t', {-1, -1, 1, 0});
    return steps;
}();

void AppendPoint(CurveTracks& tracks, std::uint64_t position, const std::array<std::int64_t, 4>& sums) {
    tracks.positions.push_back(position);
    tracks.x.push_back(sums[0]);
    tracks.y.push_back(sums[1]);
    tracks.z.push_back(sums[2]);
    tracks.gcSkew.push_back(sums[3]);
}

}  // namespace

CurveTracks WalkCurveTracks(std::string_view sequence) {
    CurveTracks tracks;
    const std::uint64_t length = sequence.size();
    const std::uint64_t windows = MAX_TRACK_POINTS - 1;
    tracks.window = std::max<std::uint64_t>(1, (length + windows - 1) / windows);
    std::array<std::int64_t, 4> sums{};
    AppendPoint(tracks, 0, sums);
    for (std::uint64_t i = 0; i < length; ++i) {
        const unsigned char letter = static_cast<unsigned char>(sequence[i]);
        const BaseStep step = BASE_STEPS[letter];
        sums[0] += step.x;
        sums[1] += step.y;
        sums[2] += step.z;
        sums[3] += step.skew;
        if (step.x != 0) ++tracks.knownBases;
        if (step.z < 0) ++tracks.gcBases;
        if ((i + 1) % tracks.window == 0 || i + 1 == length) AppendPoint(tracks, i + 1, sums);
    }
    return tracks;
}

StartClass ClassifyStart(std::string_view codon) {
    std::string upper(codon);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "ATG") return START_ATG;
    if (upper == "GTG") return START_GTG;
    if (upper == "TTG") return START_TTG;
    if (upper == "EDGE") return START_EDGE;
    return START_OTHER;
}

GeneSummary SummariseGenes(const std::vector<PlotGene>& genes, std::uint64_t genomeLength) {
    GeneSummary summary;
    summary.count = genes.size();
    if (genes.empty()) return summary;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;  // 0-based, half-open, clipped
    spans.reserve(genes.size());
    double lengthSum = 0.0;
    bool anyScore = false;
    std::vector<double> scores;
    for (const PlotGene& gene : genes) {
        if (gene.forward) ++summary.forward;
        ++summary.starts[ClassifyStart(gene.startCodon)];
        const std::uint64_t first = std::min(gene.start, gene.end);
        const std::uint64_t last = std::max(gene.start, gene.end);
        lengthSum += double(last - first + 1);
        summary.longest = std::max(summary.longest, last - first + 1);
        const std::uint64_t begin = std::min(first > 0 ? first - 1 : 0, genomeLength);
        spans.emplace_back(begin, std::min(last, genomeLength));
        if (std::isfinite(gene.score)) {
            summary.minScore = anyScore ? std::min(summary.minScore, gene.score) : gene.score;
            summary.maxScore = anyScore ? std::max(summary.maxScore, gene.score) : gene.score;
            anyScore = true;
            scores.push_back(gene.score);
        }
    }
    if (!scores.empty()) {
        std::sort(scores.begin(), scores.end());
        const auto percentile = [&](double p) { return scores[std::size_t(std::lround(p * double(scores.size() - 1)))]; };
        summary.scaleLow = percentile(0.02);
        summary.scaleHigh = percentile(0.98);
    }
    summary.meanLength = lengthSum / double(genes.size());
    std::sort(spans.begin(), spans.end());
    std::uint64_t coveredTo = 0;
    for (const auto& [begin, end] : spans) {
        const std::uint64_t from = std::max(begin, coveredTo);
        if (end > from) summary.codingBases += end - from;
        coveredTo = std::max(coveredTo, end);
    }
    return summary;
}

LengthHistogram BinGeneLengths(const std::vector<PlotGene>& genes, int targetBins) {
    LengthHistogram histogram;
    if (genes.empty()) return histogram;
    std::vector<std::uint64_t> lengths;
    lengths.reserve(genes.size());
    for (const PlotGene& gene : genes) {
        lengths.push_back((gene.end > gene.start ? gene.end - gene.start : gene.start - gene.end) + 1);
    }
    std::vector<std::uint64_t> sorted = lengths;
    const auto coveredRank = std::size_t(std::ceil(HISTOGRAM_COVERED_SHARE * double(sorted.size()))) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(coveredRank), sorted.end());
    const std::uint64_t reach = sorted[coveredRank];
    histogram.binWidth = std::max<std::uint64_t>(1, std::uint64_t(NiceStep(double(reach), targetBins)));
    histogram.counts.assign(reach / histogram.binWidth + 1, 0);
    for (const std::uint64_t length : lengths) {
        const std::uint64_t bin = length / histogram.binWidth;
        if (bin < histogram.counts.size()) {
            ++histogram.counts[bin];
        } else {
            ++histogram.longer;
        }
    }
    return histogram;
}

double NiceStep(double span, int targetTicks) {
    if (!(span > 0.0) || targetTicks < 1) return 1.0;
    const double raw = span / targetTicks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw * (1.0 - 1e-9)) return factor * power;
    }
    return 10.0 * power;
}

std::vector<double> TickValues(double limit, double step) {
    std::vector<double> ticks;
    if (!(step > 0.0)) return ticks;
    for (std::uint64_t i = 0;; ++i) {
        const double value = double(i) * step;
        if (value > limit * (1.0 + 1e-9)) break;
        ticks.push_back(value);
    }
    return ticks;
}

std::vector<int> AssignGeneRows(const std::vector<PlotGene>& genes) {
    std::vector<std::size_t> order(genes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&genes](std::size_t a, std::size_t b) { return genes[a].start < genes[b].start; });
    std::vector<int> rows(genes.size(), 0);
    // Per strand (+, -), the last end reached in each of the two rows.
    std::uint64_t lastEnd[2][2] = {{0, 0}, {0, 0}};
    for (const std::size_t index : order) {
        const PlotGene& gene = genes[index];
        std::uint64_t* ends = lastEnd[gene.forward ? 0 : 1];
        int row = 0;
        if (ends[0] >= gene.start) {
            // Row 0 is taken here: the second row, unless that one reaches further still.
            row = (ends[1] < gene.start || ends[1] <= ends[0]) ? 1 : 0;
        }
        rows[index] = row;
        ends[row] = std::max(ends[row], gene.end);
    }
    return rows;
}

}  // namespace vaskel::plot
