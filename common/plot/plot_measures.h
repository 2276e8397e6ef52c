// The numbers behind the genome picture: downsampled cumulative curves, gene
// statistics, the gene-length histogram and axis steps.
// Cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "plot/genome_plot.h"

namespace vaskel::inline plot {

// Most points drawn per curve track; finer than the pixels of the axis.
inline constexpr std::size_t MAX_TRACK_POINTS = 2000;

// The cumulative walks sampled every `window` bases, first point at 0 bases
// walked, last point at the full length.
struct CurveTracks {
    std::uint64_t window = 1;
    std::vector<std::uint64_t> positions;  // bases walked at each point
    std::vector<std::int64_t> x;           // (a+g) - (c+t): purine vs pyrimidine
    std::vector<std::int64_t> y;           // (a+c) - (g+t): amino vs keto
    std::vector<std::int64_t> z;           // (a+t) - (g+c): weak vs strong
    std::vector<std::int64_t> gcSkew;      // g - c
    std::uint64_t gcBases = 0;             // g and c in the whole sequence
    std::uint64_t knownBases = 0;          // a, c, g and t in the whole sequence
};

// One pass over the sequence (either case); letters other than a, c, g, t add nothing.
CurveTracks WalkCurveTracks(std::string_view sequence);

// Start-codon classes counted in the summary, in the order they are listed.
enum StartClass { START_ATG, START_GTG, START_TTG, START_OTHER, START_EDGE, START_CLASSES };

// The class of a start codon name, in any case; "Edge" for a 5'-partial gene.
StartClass ClassifyStart(std::string_view codon);

struct GeneSummary {
    std::size_t count = 0;
    std::size_t forward = 0;
    std::uint64_t codingBases = 0;  // bases inside at least one gene, within the genome
    double meanLength = 0.0;
    std::uint64_t longest = 0;
    std::array<std::size_t, START_CLASSES> starts{};
    double minScore = 0.0, maxScore = 0.0;  // over finite scores; 0, 0 when none
    // The colour scale: the 2nd and 98th percentiles of the finite scores, so
    // that a few outliers do not give nearly every gene one colour.
    double scaleLow = 0.0, scaleHigh = 0.0;
};

GeneSummary SummariseGenes(const std::vector<PlotGene>& genes, std::uint64_t genomeLength);

// Gene lengths counted in bins of binWidth bases: bin i holds [i*w, (i+1)*w).
struct LengthHistogram {
    std::uint64_t binWidth = 1;
    std::vector<std::size_t> counts;
    std::size_t longer = 0;  // genes past the last bin
};

// Share of the genes the bins reach: a few very long genes would squeeze the rest into a few bins.
inline constexpr double HISTOGRAM_COVERED_SHARE = 0.99;

// About targetBins bins of a round width, up to the length that
// HISTOGRAM_COVERED_SHARE of the genes do not exceed; empty counts when no genes.
LengthHistogram BinGeneLengths(const std::vector<PlotGene>& genes, int targetBins);

// A round step (1, 2 or 5 times a power of ten) giving at most about targetTicks
// steps over span; 1 when span is not positive or targetTicks under 1.
double NiceStep(double span, int targetTicks);

// Every multiple of step from 0 up to and including limit; none when step is not positive.
std::vector<double> TickValues(double limit, double step);

// Row of each gene within its strand's lane (0 or 1): a gene goes to the first
// row whose last gene ends before it starts, so overlapping neighbours do not
// hide each other. Genes are taken by start, the result is in input order.
std::vector<int> AssignGeneRows(const std::vector<PlotGene>& genes);

}  // namespace vaskel::plot
