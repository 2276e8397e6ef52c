#include "viral/refine/phage_starts.h"

#include "refine/start_model.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace vaskel::viral {

namespace {

std::string RandomBases(std::mt19937& rng, std::size_t n) {
    std::string s(n, 'a');
    for (char& c : s) c = "acgt"[rng() % 4];
    return s;
}

// Windows of random bases, a share of them with the motif planted 6 to 10
// bases before their end.
std::vector<std::string> PlantedWindows(const std::string& motif, std::size_t count, double share) {
    std::mt19937 rng(7);
    std::vector<std::string> windows;
    for (std::size_t i = 0; i < count; ++i) {
        std::string w = RandomBases(rng, PHAGE_UPSTREAM_WINDOW);
        if (double(i % 100) < share * 100) w.replace(PHAGE_UPSTREAM_WINDOW - 6 - motif.size() - rng() % 5, motif.size(), motif);
        windows.push_back(w);
    }
    return windows;
}

TEST(FindPhageMotif, FindsPlantedMotifs) {
    for (const std::string motif : {"aggagg", "ggaggt", "taagga"}) {
        const MotifModel m = FindPhageMotif(PlantedWindows(motif, 200, 0.7));
        std::string upper = motif;
        for (char& c : upper) c = char(c - 'a' + 'A');
        EXPECT_EQ(PhageMotifConsensus(m), upper);
        EXPECT_GT(m.share, 0.5) << motif;
        EXPECT_LT(m.share, 0.9) << motif;
    }
}

// The one motif search under both programs' settings (vaskel's defaults
// with the phage shape) finds the motif planted in the same windows, at the
// same spacers; the phage settings alone find it from 5-base seeds.
TEST(FindPhageMotif, FindsTheMotifVaskelsSettingsFind) {
    const std::vector<std::string> windows = PlantedWindows("aggagg", 200, 0.7);
    const MotifModel phage = FindPhageMotif(windows);
    const MotifModel vaskel = FindMotif(windows, MotifSearch{.minSpacer = 0, .maxSpacer = PHAGE_UPSTREAM_WINDOW - 6});
    EXPECT_EQ(PhageMotifConsensus(phage), "AGGAGG");
    EXPECT_EQ(MotifConsensus(vaskel), "aggagg");
    // Planted 6 to 10 bases before the codon.
    ASSERT_EQ(phage.spacer.size(), vaskel.spacer.size());
    for (const MotifModel* m : {&phage, &vaskel}) {
        double planted = 0.0;
        for (int k = 6; k <= 10; ++k) planted += m->spacer[std::size_t(k - m->minSpacer)];
        EXPECT_GT(planted, 0.9);
    }
}

TEST(FindPhageMotif, LearnsFromTheWindowsByTheirWeights) {
    // Two motifs in as many windows: the one of the weighted windows wins,
    // whichever set comes first; windows of no weight teach nothing.
    const std::vector<std::string> a = PlantedWindows("aggagg", 100, 0.8), b = PlantedWindows("ttaacc", 100, 0.8);
    const struct { bool aFirst; double aWeight; const char* consensus; } cases[] = {
        {true, 1.0, "AGGAGG"}, {false, 1.0, "AGGAGG"}, {true, 0.0, "TTAACC"}, {false, 0.0, "TTAACC"}};
    for (const auto& c : cases) {
        std::vector<std::string> windows;
        std::vector<double> weights;
        for (const std::vector<std::string>* set : c.aFirst ? std::array{&a, &b} : std::array{&b, &a})
            for (const std::string& w : *set) {
                windows.push_back(w);
                weights.push_back(set == &a ? c.aWeight : 1.0 - c.aWeight);
            }
        EXPECT_EQ(PhageMotifConsensus(FindPhageMotif(windows, weights)), c.consensus) << c.aFirst << " " << c.aWeight;
    }
}

TEST(FindPhageMotif, ScoresWindowsWithTheMotifHigher) {
    const MotifModel m = FindPhageMotif(PlantedWindows("aggagg", 200, 0.7));
    EXPECT_GT(MotifLogOdds(m, "ccctcaaggaggttatctcc"), 2.0);
    EXPECT_LT(MotifLogOdds(m, "ccctcatctctattatctcc"), 0.0);
}

TEST(FindPhageMotif, NoMotifFromTooFewWindows) {
    const MotifModel m =
        FindPhageMotif(PlantedWindows("aggagg", std::size_t(PHAGE_MOTIF_SEARCH.minWindowWeight) - 1, 1.0));
    EXPECT_TRUE(m.pwm.empty());
    EXPECT_EQ(m.share, 0.0);
    EXPECT_EQ(PhageMotifConsensus(m), "");
    EXPECT_EQ(MotifLogOdds(m, "ccctcaaggaggttatctcc"), 0.0);
}

TEST(StartKindOf, ReadsTheThreeStartsAndNothingElse) {
    const struct { const char* codon; StartKind kind; } cases[] = {
        {"atg", StartKind::Atg}, {"gtg", StartKind::Gtg}, {"ttg", StartKind::Ttg},
        {"ctg", StartKind::Edge}, {"ata", StartKind::Edge}, {"nng", StartKind::Edge}};
    for (const auto& c : cases) EXPECT_EQ(StartKindOf(c.codon), c.kind) << c.codon;
}

TEST(KindScores, FavourTheCodonsUsedMoreThanTheirShare) {
    const auto scores = KindScores({80, 15, 5}, {300, 200, 300});
    EXPECT_GT(scores[0], 0.0);
    EXPECT_GT(scores[0], scores[1]);
    EXPECT_GT(scores[1], scores[2]);
    EXPECT_EQ(scores[int(StartKind::Edge)], 0.0);
}

TEST(UpstreamWindow, PadsBeforeTheStringStart) {
    EXPECT_EQ(UpstreamWindow("acgtacgtacgtacgtacgtacgtatg", 24), "acgtacgtacgtacgtacgt");
    EXPECT_EQ(UpstreamWindow("aaaaatg", 5), std::string(15, 'n') + "aaaaa");
}

TEST(PhageStartScore, AnOpenEndHasNoStartScore) {
    PhageStartModel model;
    model.kindScore = {1.0, 0.5, 0.25, 0.0};
    model.motif = FindPhageMotif(PlantedWindows("aggagg", 200, 0.7));
    const std::string s = "ccctcaaggaggttatctccatgaaa";
    EXPECT_EQ(PhageStartScore(model, s, 20, StartKind::Edge), 0.0);
    EXPECT_GT(PhageStartScore(model, s, 20, StartKind::Atg), PhageStartScore(model, s, 20, StartKind::Ttg));
}

}  // namespace

}  // namespace vaskel::viral
