#include "refine/motif_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "planted_windows.h"

namespace vaskel {

namespace {

int MostLikelySpacer(const MotifModel& m) {
    int best = 0;
    for (int k = 1; k < int(m.spacer.size()); ++k)
        if (m.spacer[k] > m.spacer[best]) best = k;
    return m.minSpacer + best;
}

TEST(FindMotif, FindsPlantedMotifsAndTheirSpacers) {
    struct Case {
        std::string motif;
        std::vector<int> spacers;
        int everyNth;  // every n-th window lacks the motif
        int spacerMode;
    };
    const std::vector<Case> cases = {
        {"aggagg", {6, 7, 7, 7, 8}, 5, 7},
        {"ggaggt", {5, 5, 6}, 3, 5},
        {"taaggc", {9, 10, 10, 11}, 4, 10},
    };
    for (const Case& c : cases) {
        const MotifModel m = FindMotif(Planted(c.motif, c.spacers, 600, c.everyNth, 7));
        EXPECT_EQ(MotifConsensus(m), c.motif);
        EXPECT_EQ(MostLikelySpacer(m), c.spacerMode) << c.motif;
        const double planted = 1.0 - 1.0 / c.everyNth;
        EXPECT_NEAR(m.share, planted, 0.1) << c.motif;
    }
}

TEST(FindMotif, ScoresWindowsWithTheMotifAboveThoseWithout) {
    const MotifModel m = FindMotif(Planted("aggagg", {7}, 400, 4, 11));
    const std::string with = "cattcatcaggaggtttaacc";  // the motif 7 bases before the start
    const std::string without = "cattcatcatttttaaccatc";
    ASSERT_EQ(with.size(), std::size_t(UPSTREAM_WINDOW));
    EXPECT_GT(MotifLogOdds(m, with), 2.0);
    EXPECT_LT(MotifLogOdds(m, without), 0.0);
    EXPECT_LT(MotifLogOdds(m, ""), 1e-12);  // no base: no evidence either way
}

// Looked up in the table of every word's ratio, a window's log odds is the
// one worked out row by row, bit for bit: windows shorter than the motif's
// reach, as long, longer than the bases read at once, with bytes that are no
// base, and a model of another width.
TEST(WordRatiosOfMotif, GiveEveryWindowTheLogOddsOfItsRows) {
    std::mt19937 rng(17);
    const auto random = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "acgt"[rng() % 4];
        return s;
    };
    std::vector<std::string> windows = {"", "agg", "aggaggtttaac", random(200)};
    for (std::size_t n : {20, 21, 22, 40, 63, 64, 65, 90})
        for (int i = 0; i < 20; ++i) windows.push_back(random(n));
    std::string withN = random(21);
    withN[8] = 'n';
    windows.push_back(withN);
    MotifSearch narrow;
    narrow.width = 4;
    const auto planted = Planted("aggagg", {7}, 400, 4, 11);
    for (const MotifModel& m : {FindMotif(planted), FindMotif(planted, narrow)}) {
        ASSERT_FALSE(m.pwm.empty());
        const MotifRatios rows = RatiosOfMotif(m), words = WordRatiosOfMotif(m);
        ASSERT_EQ(words.word.size(), std::size_t(1) << (2 * m.width));
        for (const std::string& w : windows)
            EXPECT_EQ(MotifLogOdds(m, words, w), MotifLogOdds(m, rows, w)) << "width " << m.width << ", window " << w;
    }
}

TEST(FindMotif, IsTheSameForTheSameWindows) {
    const auto windows = Planted("aggagg", {7}, 300, 3, 5);
    const MotifModel a = FindMotif(windows), b = FindMotif(windows);
    EXPECT_EQ(a.pwm, b.pwm);
    EXPECT_EQ(a.spacer, b.spacer);
}

void ExpectSameModel(const MotifModel& a, const MotifModel& b, const std::string& what) {
    EXPECT_EQ(a.pwm, b.pwm) << what;
    EXPECT_EQ(a.spacer, b.spacer) << what;
    EXPECT_EQ(a.share, b.share) << what;
    EXPECT_EQ(a.background, b.background) << what;
}

// Window weights, under both searches (vaskel's defaults and a search of the
// phage program's kind: seeds narrower than the motif, ranked by ratio, each
// converging on its own, pseudo-counts by the background, a least weight).
const MotifSearch NARROW_SEEDS{.minSpacer = 0, .maxSpacer = 14, .window = 20, .seeds = 3, .seedWidth = 5,
                               .seedRank = SeedRank::Ratio, .seedMinShare = 0.1, .trialRounds = 0, .rounds = 30,
                               .converged = 0.01, .convergedPerWeight = 0.0, .rowPseudocount = 1.0,
                               .pseudocountsByBackground = true, .minShare = 0.02, .maxShare = 0.98,
                               .minWindowWeight = 20.0};

TEST(FindMotif, CountsEachWindowByItsWeight) {
    const std::vector<std::string> a = Planted("aggagg", {7}, 200, 4, 3), b = Planted("ttaacc", {7}, 200, 4, 4);
    std::vector<std::string> both = a;
    both.insert(both.end(), b.begin(), b.end());
    std::vector<double> onlyA(both.size(), 0.0), onlyB(both.size(), 0.0);
    std::fill(onlyA.begin(), onlyA.begin() + long(a.size()), 1.0);
    std::fill(onlyB.begin() + long(a.size()), onlyB.end(), 1.0);
    for (const auto& [name, search] : {std::pair{"defaults", MotifSearch{}}, std::pair{"narrow seeds", NARROW_SEEDS}}) {
        // Weights all 1 are no weights, and windows of weight 0 are no windows, bit for bit.
        ExpectSameModel(FindMotif(a, search, std::vector<double>(a.size(), 1.0)), FindMotif(a, search), name);
        const MotifModel fromA = FindMotif(both, search, onlyA);
        ExpectSameModel(fromA, FindMotif(a, search), name);
        EXPECT_EQ(MotifConsensus(fromA), "aggagg") << name;
        EXPECT_EQ(MotifConsensus(FindMotif(both, search, onlyB)), "ttaacc") << name;
        // A window of weight 2 counts as two copies of it.
        std::vector<std::string> twice = a;
        twice.insert(twice.end(), a.begin(), a.begin() + 50);
        std::vector<double> weights(a.size(), 1.0);
        std::fill(weights.begin(), weights.begin() + 50, 2.0);
        const MotifModel weighed = FindMotif(a, search, weights), copied = FindMotif(twice, search);
        ASSERT_EQ(weighed.pwm.size(), copied.pwm.size()) << name;
        for (std::size_t j = 0; j < weighed.pwm.size(); ++j)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(weighed.pwm[j][c], copied.pwm[j][c], 1e-9) << name;
        EXPECT_NEAR(weighed.share, copied.share, 1e-9) << name;
    }
}

TEST(FindMotif, NoMotifFromWindowsOfTooLittleWeight) {
    const std::vector<std::string> windows = Planted("aggagg", {7}, 40, 10, 9);
    EXPECT_EQ(MotifConsensus(FindMotif(windows, NARROW_SEEDS)), "aggagg");
    const MotifModel none = FindMotif(windows, NARROW_SEEDS, std::vector<double>(windows.size(), 0.49));
    EXPECT_TRUE(none.pwm.empty());
    EXPECT_EQ(none.share, 0.0);
    EXPECT_EQ(MotifLogOdds(none, windows[1]), 0.0);
}

// Seed words narrower than the motif are read wherever the motif may lie: a
// motif right before the codon is found from the word of its last bases too.
TEST(FindMotif, FindsAMotifAtTheShortestSpacerFromNarrowSeeds) {
    struct Case {
        std::string planted;  // ending `spacer` bases before the codon
        int spacer;
        std::string consensusEnd;  // the consensus's last bases
    };
    for (const Case& c : {Case{"aggagg", 0, "aggagg"}, Case{"taagga", 0, "taagga"}, Case{"ggaggt", 4, "ggaggt"},
                          Case{"aggagg", 14, "aggagg"}, Case{"aggag", 0, "aggag"}, Case{"ggagg", 0, "ggagg"}}) {
        std::mt19937 rng(13);
        std::vector<std::string> windows;
        for (int i = 0; i < 300; ++i) {
            std::string w = RandomBases(rng, NARROW_SEEDS.window);
            if (i % 4 != 0) w.replace(NARROW_SEEDS.window - c.spacer - c.planted.size(), c.planted.size(), c.planted);
            windows.push_back(w);
        }
        const MotifModel m = FindMotif(windows, NARROW_SEEDS);
        const std::string consensus = MotifConsensus(m);
        EXPECT_EQ(consensus.substr(consensus.size() - c.consensusEnd.size()), c.consensusEnd) << c.planted;
        EXPECT_EQ(MostLikelySpacer(m), c.spacer) << c.planted;
        EXPECT_NEAR(m.share, 0.75, 0.1) << c.planted;
    }
}

}  // namespace

}  // namespace vaskel
