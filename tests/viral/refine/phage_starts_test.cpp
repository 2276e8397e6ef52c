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

TEST(PhageStartSettings, FavourTheCodonsUsedMoreThanTheirShare) {
    const auto scores = CodonUsageRatios({80, 15, 5, 0}, {300, 200, 300, 0}, PHAGE_START_SETTINGS);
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
    StartModel model;
    model.trained = true;
    model.codon = {1.0, 0.5, 0.25, 0.0};
    model.motif = FindPhageMotif(PlantedWindows("aggagg", 200, 0.7));
    const std::string s = "ccctcaaggaggttatctccatgaaa";
    EXPECT_EQ(PhageStartScore(model, s, 20, StartKind::Edge), 0.0);
    EXPECT_GT(PhageStartScore(model, s, 20, StartKind::Atg), PhageStartScore(model, s, 20, StartKind::Ttg));
}

// The context rows of PHAGE_START_SETTINGS: the bases before the start codon,
// nearest first, then those after it.
constexpr int CONTEXT_PLACES = CONTEXT_BEFORE + CONTEXT_AFTER;
using PlaceCounts = std::vector<std::array<double, 4>>;

StartContextCounts EvenCounts(std::array<double, 4> candidate, std::array<double, 4> chosen) {
    StartContextCounts counts;
    counts.candidate.assign(CONTEXT_PLACES, candidate);
    counts.chosen.assign(CONTEXT_PLACES, chosen);
    return counts;
}

// Adds the context of the start codon at begin of the strand to counts, as the phage's start sites give it.
void CountStartContext(const std::string& strand, std::size_t begin, double weight, PlaceCounts& counts) {
    const StartSite site = PhageStartSite(strand, begin, StartKind::Atg, weight);
    CountSiteContext({site.upstream, site.downstream, site.codon}, weight, counts, PHAGE_START_SETTINGS);
}

StartModel ContextModel(const StartContextCounts& counts) {
    StartModel model;
    LearnSiteContext(model, counts, PHAGE_START_SETTINGS);
    return model;
}

// The model's row of context place i (before the codon nearest first, then after it).
const std::array<double, 4>& Row(const StartModel& model, int i) {
    return i < CONTEXT_BEFORE ? model.upstreamBases[i] : model.downstreamBases[i - CONTEXT_BEFORE];
}

TEST(CountStartContext, ReadsTheBasesBeforeTheStartCodonAndAfterIt) {
    // The bases before the start (c) and after it (a then t) in their places;
    // places off the strand count nothing.
    std::string strand = "ggg" + std::string(CONTEXT_BEFORE, 'c') + "atg" + std::string(CONTEXT_AFTER, 'a') + "ttt";
    const struct { std::size_t begin; int counted; } cases[] = {
        {3 + CONTEXT_BEFORE, CONTEXT_PLACES},  // every place on the strand
        {0, CONTEXT_AFTER},                    // nothing before the strand's start
    };
    for (const auto& c : cases) {
        PlaceCounts counts;
        CountStartContext(strand, c.begin, 2.0, counts);
        ASSERT_EQ(counts.size(), std::size_t(CONTEXT_PLACES));
        double total = 0.0;
        for (const auto& place : counts)
            for (double n : place) total += n;
        EXPECT_EQ(total, 2.0 * c.counted) << c.begin;
    }
    PlaceCounts counts;
    CountStartContext(strand, 3 + CONTEXT_BEFORE, 1.0, counts);
    for (int i = 0; i < CONTEXT_BEFORE; ++i) EXPECT_EQ(counts[i][1], 1.0) << i;
    for (int i = CONTEXT_BEFORE; i < CONTEXT_PLACES; ++i) EXPECT_EQ(counts[i][0], 1.0) << i;
}

TEST(LearnSiteContext, FavoursTheBasesOfTheChosenStartsOverTheCandidates) {
    // Candidates of every base alike; the chosen ones all have an a at the
    // first place after the start codon and the candidates' shares elsewhere.
    StartContextCounts counts = EvenCounts({10, 10, 10, 10}, {2, 2, 2, 2});
    counts.chosen[CONTEXT_BEFORE] = {8, 0, 0, 0};
    const StartModel model = ContextModel(counts);
    EXPECT_GT(Row(model, CONTEXT_BEFORE)[0], 0.5);
    for (int b = 1; b < 4; ++b) EXPECT_LT(Row(model, CONTEXT_BEFORE)[b], -0.5) << b;
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(Row(model, 0)[b], 0.0, 1e-12) << b;
    const std::string strand = std::string(CONTEXT_BEFORE, 'c') + "atg" + std::string(CONTEXT_AFTER, 'a');
    EXPECT_NEAR(StartContextScore(model, strand, CONTEXT_BEFORE), Row(model, CONTEXT_BEFORE)[0], 1e-12);
    // The context is a term of its own: the start terms hold only the motif and codon.
    EXPECT_EQ(PhageStartScore(model, strand, CONTEXT_BEFORE, StartKind::Atg), 0.0);
}

TEST(StartContextScore, ReadsEachBaseAtItsPlaceBeforeAndAfterTheCodon) {
    // Each place favours one base, by a weight of its own: a start whose
    // context holds that base at one place scores that place's weight.
    StartModel model;
    model.upstreamBases.assign(CONTEXT_BEFORE, {});
    model.downstreamBases.assign(CONTEXT_AFTER, {});
    for (int i = 0; i < CONTEXT_PLACES; ++i) {
        std::array<double, 4>& row = i < CONTEXT_BEFORE ? model.upstreamBases[i] : model.downstreamBases[i - CONTEXT_BEFORE];
        row[3] = double(1 << i);  // t
    }
    const std::string before(CONTEXT_BEFORE, 'c'), after(CONTEXT_AFTER, 'c');
    for (int i = 0; i < CONTEXT_PLACES; ++i) {
        std::string b = before, a = after;
        if (i < CONTEXT_BEFORE) b[std::size_t(CONTEXT_BEFORE - 1 - i)] = 't';  // i + 1 bases before the codon
        else a[std::size_t(i - CONTEXT_BEFORE)] = 't';
        const std::string strand = "gg" + b + "atg" + a + "gg";
        EXPECT_EQ(StartContextScore(model, strand, 2 + CONTEXT_BEFORE), double(1 << i)) << i;
    }
    // Off the strand, or an n, counts nothing.
    EXPECT_EQ(StartContextScore(model, "atgnnnnnn", 0), 0.0);
}

TEST(LearnSiteContext, TeachesNothingWithoutChosenStarts) {
    // The pseudo-observations follow the candidates' own shares, so that a
    // record (or a position) without chosen starts leaves every start alike,
    // however skewed its candidates' bases are.
    const StartModel model = ContextModel(EvenCounts({40, 5, 5, 10}, {}));
    for (int i = 0; i < CONTEXT_PLACES; ++i)
        for (int b = 0; b < 4; ++b) EXPECT_NEAR(Row(model, i)[b], 0.0, 1e-12) << i << " " << b;
}

}  // namespace

}  // namespace vaskel::viral
