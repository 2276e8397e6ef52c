/*
 * Checks the figures behind the plots: the running walk along a sequence and its sampling, the
 * gene summary, the length histogram, axis steps and ticks, and the rows that keep overlapping
 * genes apart. Inputs are small and built in place, and expected values stand as literals or as
 * the sum that yields them, so a failure can be checked by hand. For the walk ends and the axis
 * steps a struct holds one case, a fixture receives it and the suite below it lists the cases. The
 * tests share no state, so their order does not matter.
 */
#include "plot/plot_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vaskel {

namespace {

// Both ends are inclusive and count from 1, so Gene(1, 100) is 100 bases long. The defaults let a
// test spell out only the fields it depends on.
PlotGene Gene(std::uint64_t start, std::uint64_t end, bool forward = true, double score = 0.0,
              const char* startCodon = "ATG") {
    PlotGene gene;
    gene.start = start;
    gene.end = end;
    gene.forward = forward;
    gene.score = score;
    gene.startCodon = startCodon;
    return gene;
}

// Expected totals after the last base. In these cases a and g raise x while c and t lower it, a
// and c raise y, a and t raise z, and gcSkew is g minus c. For "gggc" that makes x = 3 - 1 = 2, y
// = -3 + 1 = -2, z = -4 and gcSkew = 2.
struct WalkEnd {
    const char* sequence;
    std::int64_t x, y, z, gcSkew;
    std::uint64_t gcBases, knownBases;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// WalkEnd. Without it a failing case would be shown as raw bytes.
void PrintTo(const WalkEnd& c, std::ostream* out) { *out << '"' << c.sequence << '"'; }

class CurveTrackEnds : public testing::TestWithParam<WalkEnd> {};

TEST_P(CurveTrackEnds, LastPointHoldsTheWholeWalk) {
    const WalkEnd& c = GetParam();
    const CurveTracks tracks = WalkCurveTracks(c.sequence);
    // Must be an ASSERT, because back() on an empty vector is undefined. Even the empty sequence
    // has to give one point, at position 0.
    ASSERT_FALSE(tracks.positions.empty());
    EXPECT_EQ(tracks.positions.back(), std::string(c.sequence).size());
    EXPECT_EQ(tracks.x.back(), c.x);
    EXPECT_EQ(tracks.y.back(), c.y);
    EXPECT_EQ(tracks.z.back(), c.z);
    EXPECT_EQ(tracks.gcSkew.back(), c.gcSkew);
    EXPECT_EQ(tracks.gcBases, c.gcBases);
    EXPECT_EQ(tracks.knownBases, c.knownBases);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CurveTrackEnds,
                         testing::Values(WalkEnd{"", 0, 0, 0, 0, 0, 0},
                                         WalkEnd{"a", 1, 1, 1, 0, 0, 1},
                                         WalkEnd{"c", -1, 1, -1, -1, 1, 1},
                                         WalkEnd{"g", 1, -1, -1, 1, 1, 1},
                                         WalkEnd{"t", -1, -1, 1, 0, 0, 1},
                                         WalkEnd{"gggc", 2, -2, -4, 2, 4, 4},
                                         WalkEnd{"annnt", 0, 0, 2, 0, 0, 2},  // n adds nothing
                                         WalkEnd{"ACGT", 0, 0, 0, 0, 2, 4}));

TEST(CurveTracks, EveryBaseIsAPointWhileTheSequenceIsShort) {
    const CurveTracks tracks = WalkCurveTracks("aacg");
    EXPECT_EQ(tracks.window, 1u);
    // Four bases give five points, since the start before any base is a point too.
    EXPECT_EQ(tracks.positions, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(tracks.x, (std::vector<std::int64_t>{0, 1, 2, 1, 2}));
    EXPECT_EQ(tracks.gcSkew, (std::vector<std::int64_t>{0, 0, 0, -1, 0}));
}

TEST(CurveTracks, LongSequencesAreSampledEveryWindow) {
    // The first length needing a wider window, and lengths that do not divide evenly.
    for (const std::size_t length : {1999u, 2000u, 123457u, 3000001u}) {
        std::string sequence(length, 'g');
        for (std::size_t i = 0; i < length; i += 3) sequence[i] = 'c';
        const CurveTracks tracks = WalkCurveTracks(sequence);
        ASSERT_LE(tracks.positions.size(), MAX_TRACK_POINTS) << length;
        // The bound from below keeps the window from growing wider than needed: a curve of very
        // few points would pass the upper limit alone.
        EXPECT_GT(tracks.positions.size(), MAX_TRACK_POINTS / 2) << length;
        EXPECT_EQ(tracks.positions.front(), 0u);
        EXPECT_EQ(tracks.positions.back(), length);
        EXPECT_EQ(tracks.x.size(), tracks.positions.size());
        for (std::size_t i = 1; i < tracks.positions.size(); ++i) {
            const std::uint64_t walked = tracks.positions[i];
            // Points lie one window apart except the last, which sits at the end of the sequence
            // and may follow a shorter step.
            ASSERT_TRUE(walked == tracks.positions[i - 1] + tracks.window || walked == length);
            // c at every third base from the first: (walked + 2) / 3 of them.
            const std::int64_t cCount = std::int64_t((walked + 2) / 3);
            // After 4 bases c stands at indices 0 and 3: (4 + 2) / 3 = 2, so the skew is 4 - 2 * 2
            // = 0. Checking each point shows that sampling skips points, not bases.
            EXPECT_EQ(tracks.gcSkew[i], std::int64_t(walked) - 2 * cCount);
        }
    }
}

TEST(StartClasses, NamesInAnyCase) {
    EXPECT_EQ(ClassifyStart("ATG"), START_ATG);
    EXPECT_EQ(ClassifyStart("gtg"), START_GTG);
    EXPECT_EQ(ClassifyStart("Ttg"), START_TTG);
    EXPECT_EQ(ClassifyStart("Edge"), START_EDGE);
    EXPECT_EQ(ClassifyStart("CTG"), START_OTHER);
    EXPECT_EQ(ClassifyStart(""), START_OTHER);
}

TEST(GeneSummary, CoveredBasesCountOnceAndStayInsideTheGenome) {
    // 1..100 and 50..150 overlap (150 bases), 120..130 lies inside, 191..250 runs past 200.
    const std::vector<PlotGene> genes = {Gene(1, 100), Gene(50, 150, false), Gene(120, 130), Gene(191, 250)};
    const GeneSummary summary = SummariseGenes(genes, 200);
    EXPECT_EQ(summary.count, 4u);
    EXPECT_EQ(summary.forward, 3u);
    // The last gene adds only 191..200, the 10 bases inside the genome.
    EXPECT_EQ(summary.codingBases, 150u + 10u);
    // The mean takes full lengths, neither merged nor cut at the genome end: 272 / 4 = 68.
    EXPECT_DOUBLE_EQ(summary.meanLength, (100.0 + 101.0 + 11.0 + 60.0) / 4);
}

TEST(GeneSummary, ScoreRangeAndStartCounts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<PlotGene> genes = {Gene(1, 9, true, 2.5, "ATG"), Gene(1, 9, true, -1.0, "atg"),
                                         Gene(1, 9, true, nan, "Edge"), Gene(1, 9, true, 0.0, "CTG")};
    const GeneSummary summary = SummariseGenes(genes, 9);
    // The NaN score of the "Edge" gene must not enter the range, yet its start is still counted
    // below.
    EXPECT_EQ(summary.minScore, -1.0);
    EXPECT_EQ(summary.maxScore, 2.5);
    EXPECT_EQ(summary.starts[START_ATG], 2u);
    EXPECT_EQ(summary.starts[START_EDGE], 1u);
    EXPECT_EQ(summary.starts[START_OTHER], 1u);
    EXPECT_EQ(summary.starts[START_GTG], 0u);

    const GeneSummary none = SummariseGenes({}, 100);
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.codingBases, 0u);
    // Without genes the mean has to be 0, not the NaN of 0 / 0.
    EXPECT_EQ(none.meanLength, 0.0);
}

TEST(LengthHistogram, EveryGeneInTheBinOfItsLength) {
    // Lengths 100, 199, 200 and 950.
    const std::vector<PlotGene> genes = {Gene(1, 100), Gene(1, 199), Gene(11, 210), Gene(51, 1000)};
    const LengthHistogram histogram = BinGeneLengths(genes, 10);
    EXPECT_EQ(histogram.binWidth, 100u);
    ASSERT_EQ(histogram.counts.size(), 10u);
    // The bin is the length divided by the width, rounded down: 100 and 199 go to bin 1, 200 to
    // bin 2 and 950 to bin 9.
    EXPECT_EQ(histogram.counts[1], 2u);
    EXPECT_EQ(histogram.counts[2], 1u);
    EXPECT_EQ(histogram.counts[9], 1u);
    EXPECT_EQ(histogram.longer, 0u);
    EXPECT_TRUE(BinGeneLengths({}, 10).counts.empty());
}

TEST(LengthHistogram, ARareVeryLongGeneStaysOffTheScale) {
    std::vector<PlotGene> genes(99, Gene(1, 300));
    genes.push_back(Gene(1, 10000));
    const LengthHistogram histogram = BinGeneLengths(genes, 10);
    // The scale follows the 99 genes of 300 bases: 300 / 50 = 6 is the last bin, and the gene of
    // 10,000 is counted in longer instead of stretching the axis.
    EXPECT_EQ(histogram.binWidth, 50u);
    ASSERT_EQ(histogram.counts.size(), 7u);
    EXPECT_EQ(histogram.counts[6], 99u);
    EXPECT_EQ(histogram.longer, 1u);
}

struct StepCase {
    double span;
    int ticks;
    double step;
};

// Also serves as the test name, which GoogleTest limits to letters, digits and underscores and
// requires to be unique. The cast drops the decimals, so spans differing only there would clash.
std::string StepName(const StepCase& c) {
    return "span" + std::to_string(std::int64_t(c.span)) + "_ticks" + std::to_string(c.ticks);
}

void PrintTo(const StepCase& c, std::ostream* out) { *out << StepName(c); }

class NiceSteps : public testing::TestWithParam<StepCase> {};

TEST_P(NiceSteps, RoundStepWithinTheTickCount) {
    const StepCase& c = GetParam();
    // The step is the span per tick rounded up to a round number: 4,641,652 / 12 is about 386,804
    // and gives 500,000, while 1,001 / 10 just passes 100 and gives 200. Spans of 7 and 0 show
    // that it does not fall below 1.
    EXPECT_DOUBLE_EQ(NiceStep(c.span, c.ticks), c.step);
}

INSTANTIATE_TEST_SUITE_P(Spans, NiceSteps,
                         testing::Values(StepCase{4'641'652, 12, 500'000}, StepCase{10'000'000, 12, 1'000'000},
                                         StepCase{48'502, 12, 5'000}, StepCase{1'000, 10, 100},
                                         StepCase{1'001, 10, 200}, StepCase{7, 12, 1},
                                         StepCase{0, 12, 1}),
                         [](const testing::TestParamInfo<StepCase>& info) { return StepName(info.param); });

TEST(TickValues, MultiplesUpToTheLimit) {
    EXPECT_EQ(TickValues(1000, 250), (std::vector<double>{0, 250, 500, 750, 1000}));
    EXPECT_EQ(TickValues(999, 250), (std::vector<double>{0, 250, 500, 750}));
    // A step of 0 would never reach the limit, so it has to give no ticks.
    EXPECT_TRUE(TickValues(10, 0).empty());
}

TEST(GeneRows, OverlappingNeighboursOfAStrandTakeTheOtherRow) {
    const std::vector<PlotGene> genes = {
        Gene(100, 300),         // row 0
        Gene(250, 400),         // overlaps the first: row 1
        Gene(350, 500),         // overlaps the second, not the first: row 0
        Gene(260, 280, false),  // the other strand has its own rows
        Gene(1, 50),            // listed last, starts first: row 0
        Gene(600, 700),         // free again: row 0
    };
    // Rows come back in the order of the input although genes are placed by their start: the fifth
    // gene, 1..50, gets row 0 despite being listed after genes further right.
    EXPECT_EQ(AssignGeneRows(genes), (std::vector<int>{0, 1, 0, 0, 0, 0}));
}

}  // namespace

}  // namespace vaskel
