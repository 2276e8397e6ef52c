#include "viral/refine/phage_model_lengths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vaskel::viral {

namespace {

// Genes of 300 to 1500 bases, most near 600.
GeneLengthCounts Typical() {
    std::vector<std::uint64_t> lengths;
    for (int i = 0; i < 200; ++i) lengths.push_back(300 + (i * 37) % 600);
    for (int i = 0; i < 40; ++i) lengths.push_back(900 + (i * 53) % 600);
    return CountGeneLengths(lengths);
}

TEST(GeneLengths, ChancesFollowTheCounts) {
    const GeneLengthCounts counts = Typical();
    EXPECT_TRUE(HasGeneLengths(counts));
    EXPECT_FALSE(HasGeneLengths(GeneLengthCounts{}));
    // Longer-than falls with the length, from nearly all to nearly none.
    double last = 0.0;
    for (double length : {50.0, 200.0, 400.0, 800.0, 1600.0, 5000.0, 30000.0, 1e6}) {
        const double l = LogLongerThan(counts, length);
        EXPECT_LE(l, last) << length;
        EXPECT_TRUE(std::isfinite(l)) << length;
        last = l;
    }
    EXPECT_GT(LogLongerThan(counts, 100.0), std::log(0.9));
    EXPECT_LT(LogLongerThan(counts, 5000.0), std::log(0.05));
    // A common length is likelier than a rare one.
    EXPECT_GT(LogLengthChance(counts, 600.0), LogLengthChance(counts, 150.0));
    EXPECT_GT(LogLengthChance(counts, 600.0), LogLengthChance(counts, 4000.0));
}

TEST(EdgeStartTerms, ChooseBetweenTheEdgeAndTheStartsInside) {
    const GeneLengthCounts counts = Typical();
    const struct { const char* name; std::vector<double> lengths; std::vector<bool> beyond; std::size_t best; } cases[] = {
        // A long stretch to the edge: most genes that reach so far go on beyond it.
        {"a long open stretch: beyond the edge", {1200, 240, 180}, {true, false, false}, 0},
        // The edge far beyond the longest genes: a start inside is likelier.
        {"an open stretch longer than any gene: the start", {40000, 600}, {true, false}, 1},
        // Close to the edge, most genes that reach the start reach the edge:
        // one codon of a start is less likely (a start's own score must win it).
        {"the edge just upstream of a start: the edge", {650, 600}, {true, false}, 0},
        {"no edge: the start of the commoner length", {1300, 600}, {false, false}, 1},
    };
    for (const auto& c : cases) {
        const std::vector<double> terms = EdgeStartTerms(counts, c.lengths, c.beyond);
        ASSERT_EQ(terms.size(), c.lengths.size()) << c.name;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            EXPECT_LE(terms[i], 0.0) << c.name;
            if (i != c.best) {
                EXPECT_LT(terms[i], terms[c.best]) << c.name << " " << i;
            }
        }
        EXPECT_EQ(terms[c.best], 0.0) << c.name;
    }
    EXPECT_TRUE(EdgeStartTerms(counts, {}, {}).empty());
}

}  // namespace

}  // namespace vaskel::viral
