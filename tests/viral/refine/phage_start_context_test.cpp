#include "viral/refine/phage_start_context.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vaskel::viral {

namespace {

using PlaceCounts = std::array<std::array<double, 4>, CONTEXT_PLACES>;

TEST(CountStartContext, ReadsTheBasesBeforeTheStartCodonAndAfterIt) {
    // The bases before the start (c) and after it (a then t) in their places;
    // places off the strand count nothing.
    std::string strand = "ggg" + std::string(CONTEXT_BEFORE, 'c') + "atg" + std::string(CONTEXT_AFTER, 'a') + "ttt";
    const struct { std::size_t begin; int counted; } cases[] = {
        {3 + CONTEXT_BEFORE, CONTEXT_PLACES},  // every place on the strand
        {0, CONTEXT_AFTER},                    // nothing before the strand's start
    };
    for (const auto& c : cases) {
        PlaceCounts counts{};
        CountStartContext(strand, c.begin, 2.0, counts);
        double total = 0.0;
        for (const auto& place : counts)
            for (double n : place) total += n;
        EXPECT_EQ(total, 2.0 * c.counted) << c.begin;
    }
    PlaceCounts counts{};
    CountStartContext(strand, 3 + CONTEXT_BEFORE, 1.0, counts);
    for (int i = 0; i < CONTEXT_BEFORE; ++i) EXPECT_EQ(counts[i][1], 1.0) << i;
    for (int i = CONTEXT_BEFORE; i < CONTEXT_PLACES; ++i) EXPECT_EQ(counts[i][0], 1.0) << i;
}

TEST(BuildStartContextModel, FavoursTheBasesOfTheChosenStartsOverTheCandidates) {
    // Candidates of every base alike; the chosen ones all have an a at the
    // first place after the start codon and the candidates' shares elsewhere.
    StartContextCounts counts;
    for (auto& place : counts.candidate) place = {10, 10, 10, 10};
    for (auto& place : counts.chosen) place = {2, 2, 2, 2};
    counts.chosen[CONTEXT_BEFORE] = {8, 0, 0, 0};
    const StartContextModel model = BuildStartContextModel(counts);
    EXPECT_GT(model.logRatio[CONTEXT_BEFORE][0], 0.5);
    for (int b = 1; b < 4; ++b) EXPECT_LT(model.logRatio[CONTEXT_BEFORE][b], -0.5) << b;
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(model.logRatio[0][b], 0.0, 1e-12) << b;
    const std::string strand = std::string(CONTEXT_BEFORE, 'c') + "atg" + std::string(CONTEXT_AFTER, 'a');
    EXPECT_NEAR(StartContextScore(model, strand, CONTEXT_BEFORE), model.logRatio[CONTEXT_BEFORE][0], 1e-12);
}

TEST(BuildStartContextModel, TeachesNothingWithoutChosenStarts) {
    // The pseudo-observations follow the candidates' own shares, so that a
    // record (or a position) without chosen starts leaves every start alike,
    // however skewed its candidates' bases are.
    StartContextCounts counts;
    for (auto& place : counts.candidate) place = {40, 5, 5, 10};
    const StartContextModel model = BuildStartContextModel(counts);
    for (int i = 0; i < CONTEXT_PLACES; ++i)
        for (int b = 0; b < 4; ++b) EXPECT_NEAR(model.logRatio[i][b], 0.0, 1e-12) << i << " " << b;
}

}  // namespace

}  // namespace vaskel::viral
