#include "refine/start_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vaskel {

namespace {

std::string RandomBases(std::mt19937& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "acgt"[rng() % 4];
    return s;
}

// Upstream windows of UPSTREAM_WINDOW bases; a share of them hold motif with
// its last base spacer bases (spacer drawn from the list) before the start.
std::vector<std::string> Planted(const std::string& motif, const std::vector<int>& spacers,
                                 int count, int everyNth, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> windows;
    for (int i = 0; i < count; ++i) {
        std::string w = RandomBases(rng, UPSTREAM_WINDOW);
        if (i % everyNth != 0) {
            const int spacer = spacers[rng() % spacers.size()];
            w.replace(UPSTREAM_WINDOW - spacer - int(motif.size()), motif.size(), motif);
        }
        windows.push_back(w);
    }
    return windows;
}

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

// The usage ratios both programs learn their start codons and site bases by.
TEST(UsageLogRatio, FavoursWhatTheChosenStartsUseMoreThanTheOthers) {
    EXPECT_NEAR(UsageLogRatio(9, 10, 9, 10, 2), 0.0, 1e-12);     // same share: nothing to learn
    EXPECT_GT(UsageLogRatio(8, 10, 2, 10, 3), 1.0);              // used more by the chosen
    EXPECT_NEAR(UsageLogRatio(0, 0, 0, 1000, 4), std::log(0.25 / (1.0 / 1004)), 1e-12);  // pseudo-counts
    const std::array<double, 4> r = BaseLogRatios({10, 0, 0, 0}, 10, {5, 5, 5, 5}, 20);
    EXPECT_GT(r[0], 0.5);
    EXPECT_LT(r[1], -0.5);
    EXPECT_DOUBLE_EQ(r[1], r[3]);
}

TEST(BaseLogRatiosTowards, DrawsFewChosenCountsTowardsTheOthersShares) {
    const std::array<double, 4> others{300, 100, 100, 300};
    for (double v : BaseLogRatiosTowards({0, 0, 0, 0}, others, 4.0)) EXPECT_NEAR(v, 0.0, 1e-12);
    const std::array<double, 4> few = BaseLogRatiosTowards({2, 0, 0, 0}, others, 4.0);
    const std::array<double, 4> many = BaseLogRatiosTowards({200, 0, 0, 0}, others, 4.0);
    EXPECT_GT(few[0], 0.0);
    EXPECT_GT(many[0], few[0]);           // more evidence, a stronger ratio
    EXPECT_GT(few[1], many[1]);           // an unseen base costs little on little evidence
    EXPECT_GT(few[1], std::log(0.5));
}

TEST(StartModel, PrefersTheMotifAndTheCodonOfTrueStarts) {
    std::mt19937 rng(3);
    std::vector<StartSite> trueSites, otherSites;
    const auto withMotif = Planted("aggagg", {7}, 300, 6, 9);
    for (const std::string& w : withMotif) trueSites.push_back({w, RandomBases(rng, DOWNSTREAM_WINDOW), "atg"});
    for (int i = 0; i < 900; ++i)
        otherSites.push_back({RandomBases(rng, UPSTREAM_WINDOW), RandomBases(rng, DOWNSTREAM_WINDOW),
                              i % 3 == 0 ? "atg" : i % 3 == 1 ? "gtg" : "ttg"});
    const StartModel model = TrainStartModel(trueSites, otherSites);
    ASSERT_TRUE(model.trained);
    const std::string down(DOWNSTREAM_WINDOW, 'a');
    const StartSite good{"cattcatcaggaggtttaacc", down, "atg"};
    const StartSite noMotif{"cattcatcatttttaaccatc", down, "atg"};
    const StartSite otherCodon{"cattcatcaggaggtttaacc", down, "ttg"};
    EXPECT_GT(StartScore(model, good), StartScore(model, noMotif));
    EXPECT_GT(StartScore(model, good), StartScore(model, otherCodon));
    EXPECT_FALSE(TrainStartModel({}, otherSites).trained);
    EXPECT_EQ(StartScore(StartModel{}, good), 0.0);
}

TEST(StartModel, WeighsTheOtherSitesInTheCodonUsage) {
    // True starts: half atg, half gtg. The other sites: as many atg as gtg,
    // but the gtg ones weigh three times as much. With weights gtg looks
    // commoner among the other sites and so scores lower; without, the two tie.
    std::mt19937 rng(5);
    std::vector<StartSite> trueSites, otherSites;
    for (int i = 0; i < 200; ++i)
        trueSites.push_back({RandomBases(rng, UPSTREAM_WINDOW), RandomBases(rng, DOWNSTREAM_WINDOW),
                             i % 2 ? "gtg" : "atg"});
    for (int i = 0; i < 400; ++i) {
        otherSites.push_back({RandomBases(rng, UPSTREAM_WINDOW), RandomBases(rng, DOWNSTREAM_WINDOW),
                              i % 2 ? "gtg" : "atg"});
        otherSites.back().weight = i % 2 ? 1.5 : 0.5;
    }
    const StartModel weighed = TrainStartModel(trueSites, otherSites);
    for (auto& s : otherSites) s.weight = 1.0;
    const StartModel plain = TrainStartModel(trueSites, otherSites);
    struct Case {
        const StartModel* model;
        double atgOverGtgAtLeast, atgOverGtgAtMost;
    };
    const Case cases[] = {{&weighed, 0.9, 1.3}, {&plain, -0.05, 0.05}};  // log 3 = 1.10
    for (const Case& c : cases) {
        const double gap = c.model->codon[0] - c.model->codon[1];
        EXPECT_GE(gap, c.atgOverGtgAtLeast);
        EXPECT_LE(gap, c.atgOverGtgAtMost);
    }
}

TEST(StartModel, LearnsWhichCodonsGenesPassOver) {
    // Starts before the chosen ones: mostly ttg; after them: mostly atg.
    auto sites = [](int atg, int ttg) {
        std::vector<StartSite> v;
        for (int i = 0; i < atg; ++i) v.push_back({"", "", "atg"});
        for (int i = 0; i < ttg; ++i) v.push_back({"", "", "ttg"});
        return v;
    };
    struct Case {
        std::vector<StartSite> before, after;
        bool ttgPassedOverMore;  // else all ratios 0
    };
    const Case cases[] = {
        {sites(10, 90), sites(90, 10), true},
        {{}, sites(90, 10), false},  // no side to compare with
        {sites(10, 90), {}, false},
    };
    for (const Case& c : cases) {
        StartModel m;
        LearnPassedCodons(m, c.before, c.after);
        const StartSite ttg{"", "", "ttg"}, atg{"", "", "atg"};
        if (c.ttgPassedOverMore) {
            EXPECT_GT(PassedScore(m, ttg), 1.0);
            EXPECT_LT(PassedScore(m, atg), -1.0);
        } else {
            EXPECT_EQ(m.passedCodon, (std::array<double, 4>{}));
        }
    }
}

// ORFs of a few starts with random terms, the chosen start drawn from a
// conditional logit in which the groups weigh `weights` times `scale`.
std::vector<StartChoice> DrawnChoices(const StartTermParts& weights, double scale, int orfs, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> term(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<StartChoice> choices(orfs);
    for (StartChoice& c : choices) {
        c.starts.resize(2 + rng() % 4);
        std::vector<double> p;
        double total = 0;
        for (StartTermParts& t : c.starts) {
            double sum = 0;
            for (int g = 0; g < START_TERM_GROUPS; ++g) sum += weights[g] * (t[g] = term(rng));
            total += p.emplace_back(std::exp(scale * sum));
        }
        double u = unit(rng) * total;
        c.chosen = 0;
        while (c.chosen + 1 < c.starts.size() && u > p[c.chosen]) u -= p[c.chosen++];
    }
    return choices;
}

TEST(FitTermWeights, FindsTheWeightsThatChoseTheStarts) {
    struct Case {
        StartTermParts weights;
        double scale;  // of all terms together: the ratios found do not change with it
    };
    const Case cases[] = {
        {{1.0, 1.0, 1.0}, 2.0},
        {{1.0, 0.5, 2.0}, 1.5},
        {{1.0, 2.0, 0.5}, 3.0},
        {{1.0, 1.5, 1.0}, 0.7},
    };
    for (const Case& c : cases) {
        const TermWeightFit fit = FitTermWeights(DrawnChoices(c.weights, c.scale, 3000, 17));
        ASSERT_TRUE(fit.fitted);
        EXPECT_EQ(fit.weights[REACH_TERMS], 1.0);
        for (int g : {SITE_TERMS, CODON_TERMS}) {
            EXPECT_NEAR(fit.weights[g], c.weights[g], 0.15 * c.weights[g]) << g << " at scale " << c.scale;
            EXPECT_GT(fit.standardErrors[g], 0.0);
            EXPECT_LT(fit.standardErrors[g], 0.1 * c.weights[g]);
        }
    }
}

TEST(FitTermWeights, ErrorsShrinkWithMoreOrfsAndCoverTheTruth) {
    const StartTermParts truth{1.0, 2.0, 0.5};
    const TermWeightFit few = FitTermWeights(DrawnChoices(truth, 1.0, 150, 23));
    const TermWeightFit many = FitTermWeights(DrawnChoices(truth, 1.0, 6000, 23));
    for (int g : {SITE_TERMS, CODON_TERMS}) {
        EXPECT_GT(few.standardErrors[g], 3 * many.standardErrors[g]);  // about sqrt(40) apart
        EXPECT_LT(std::abs(few.weights[g] - truth[g]), 3 * few.standardErrors[g]);
    }
}

TEST(FitTermWeights, KeepsOneWithNothingToLearnFromAndIsBounded) {
    EXPECT_FALSE(FitTermWeights({}).fitted);
    EXPECT_FALSE(FitTermWeights({StartChoice{{{1.0, 2.0, 3.0}}, 0}}).fitted);  // one start: nothing chosen against
    // No reach to weigh the others against: nothing fitted.
    std::vector<StartChoice> noReach = DrawnChoices({1.0, 1.0, 1.0}, 2.0, 500, 3);
    for (StartChoice& c : noReach)
        for (StartTermParts& t : c.starts) t[REACH_TERMS] = 0.0;
    EXPECT_EQ(FitTermWeights(noReach).weights, (StartTermParts{1.0, 1.0, 1.0}));
    // A group that never differs keeps 1, the others are still fitted.
    std::vector<StartChoice> noSite = DrawnChoices({1.0, 1.0, 2.0}, 1.0, 3000, 4);
    for (StartChoice& c : noSite)
        for (StartTermParts& t : c.starts) t[SITE_TERMS] = 0.5;
    const TermWeightFit fit = FitTermWeights(noSite);
    EXPECT_EQ(fit.weights[SITE_TERMS], 1.0);
    EXPECT_NEAR(fit.weights[CODON_TERMS], 2.0, 0.3);
    // Starts chosen by their codon terms alone, the reach mere noise: the
    // weight runs to its bound, not to infinity.
    EXPECT_EQ(FitTermWeights(DrawnChoices({1.0, 1.0, 1000.0}, 0.01, 3000, 5)).weights[CODON_TERMS],
              MAX_TERM_WEIGHT);
}

// Drawn choices whose site terms fall by one from each start to the next, a
// share of the labels moved to the first start: labels known on other grounds,
// some of them met by chance upstream of the true start.
std::vector<StartChoice> ChanceMovedChoices(double movedShare, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> term(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<StartChoice> choices(3000);
    for (StartChoice& c : choices) {
        c.starts.resize(2 + rng() % 4);
        std::vector<double> p;
        double total = 0;
        for (std::size_t j = 0; j < c.starts.size(); ++j) {
            StartTermParts& t = c.starts[j];
            for (int g : {REACH_TERMS, SITE_TERMS, CODON_TERMS}) t[g] = term(rng);
            t[SITE_TERMS] -= double(j);
            total += p.emplace_back(std::exp(1.5 * (t[0] + t[1] + t[2])));
        }
        double u = unit(rng) * total;
        while (c.chosen + 1 < c.starts.size() && u > p[c.chosen]) u -= p[c.chosen++];
        if (unit(rng) < movedShare) c.chosen = 0;
    }
    return choices;
}

TEST(FitTermWeightsOnNoisyLabels, LeansLessToEarlyStartsThanLabelsMovedUpstreamByChance) {
    const std::vector<StartChoice> moved = ChanceMovedChoices(0.25, 31);
    const TermWeightFit plain = FitTermWeights(moved);
    const TermWeightFit noisy = FitTermWeightsOnNoisyLabels(moved);
    ASSERT_TRUE(plain.fitted && noisy.fitted);
    EXPECT_GT(plain.weights[SITE_TERMS], 1.2);  // the moved labels make early sites look strong
    EXPECT_LT(std::abs(noisy.weights[SITE_TERMS] - 1.0), 0.6 * (plain.weights[SITE_TERMS] - 1.0));
    EXPECT_NEAR(noisy.weights[CODON_TERMS], 1.0, 0.15);
}

TEST(FitTermWeightsOnNoisyLabels, MatchesThePlainFitOnCleanLabels) {
    const std::vector<StartChoice> clean = ChanceMovedChoices(0.0, 37);
    const TermWeightFit plain = FitTermWeights(clean);
    const TermWeightFit noisy = FitTermWeightsOnNoisyLabels(clean);
    for (int g : {SITE_TERMS, CODON_TERMS})
        EXPECT_NEAR(noisy.weights[g], plain.weights[g], 2 * plain.standardErrors[g]) << g;
}

// Drawn choices with no length preference, their length terms the codons to
// the stop; a share of the labels moved to an earlier start, as chance
// couplings upstream of the true start are. Sets trueShare to the share of
// the labels left in place.
std::vector<StartChoice> LengthlessMovedChoices(double movedShare, unsigned seed, double& trueShare) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> term(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<StartChoice> choices(3000);
    double moved = 0;
    for (StartChoice& c : choices) {
        c.starts.resize(2 + rng() % 4);
        std::vector<double> p;
        double total = 0, codons = 0;
        for (std::size_t j = c.starts.size(); j-- > 0;) codons += 1 + rng() % 20, c.starts[j][LENGTH_TERMS] = codons;
        for (StartTermParts& t : c.starts) {
            for (int g : {REACH_TERMS, SITE_TERMS, CODON_TERMS}) t[g] = term(rng);
            total += p.emplace_back(std::exp(1.5 * (t[0] + t[1] + t[2])));
        }
        double u = unit(rng) * total;
        while (c.chosen + 1 < c.starts.size() && u > p[c.chosen]) u -= p[c.chosen++];
        if (c.chosen > 0 && unit(rng) < movedShare) c.chosen = rng() % c.chosen, ++moved;
    }
    trueShare = 1.0 - moved / double(choices.size());
    return choices;
}

TEST(FitTermWeightsOnNoisyLabels, HeldAtTheTrueShareTellsChanceLabelsFromALengthBonus) {
    double trueShare = 0;
    const std::vector<StartChoice> moved = LengthlessMovedChoices(0.4, 41, trueShare);
    const TermWeightFit allTrue = FitTermWeightsOnNoisyLabels(moved, 1.0);
    const TermWeightFit held = FitTermWeightsOnNoisyLabels(moved, trueShare);
    ASSERT_TRUE(allTrue.fitted && held.fitted);
    const TermWeightFit plain = FitTermWeights(moved);
    EXPECT_NEAR(allTrue.weights[LENGTH_TERMS], plain.weights[LENGTH_TERMS], 1e-6);  // no label is shared out
    // All labels taken as true, the moved ones pass for a clear length bonus;
    // held at the share left in place, most of it goes.
    EXPECT_GT(allTrue.weights[LENGTH_TERMS], 4 * allTrue.standardErrors[LENGTH_TERMS]);
    EXPECT_LT(std::abs(held.weights[LENGTH_TERMS]), 0.35 * allTrue.weights[LENGTH_TERMS]);
    EXPECT_NEAR(held.weights[SITE_TERMS], 1.0, 0.15);
    EXPECT_NEAR(held.weights[CODON_TERMS], 1.0, 0.15);
}

TEST(SettledWeights, TakesTheAnchoredWeightsOnlyWhereTheyDepartClearly) {
    const StartTermParts own{1.0, 1.1, 1.2};
    struct Case {
        StartTermParts anchored, errors;
        bool fitted;
        StartTermParts expected;
    };
    const Case cases[] = {
        {{1.0, 2.0, 2.0}, {0.0, 0.2, 0.6}, true, {1.0, 2.0, 1.2}},  // codon within 2 errors of 1
        {{1.0, 0.5, 1.9}, {0.0, 0.2, 0.3}, true, {1.0, 0.5, 1.9}},  // both clear, either way
        {{1.0, 3.0, 3.0}, {0.0, 1.5, 1.5}, true, {1.0, 1.1, 1.2}},  // too few to tell
        {{1.0, 3.0, 3.0}, {0.0, 0.1, 0.1}, false, {1.0, 1.1, 1.2}},
    };
    for (const Case& c : cases) {
        TermWeightFit fit;
        fit.weights = c.anchored, fit.standardErrors = c.errors, fit.fitted = c.fitted;
        EXPECT_EQ(SettledWeights(fit, own), c.expected);
    }
}

TEST(StartModel, WeighsEachGroupOfTermsByItsWeight) {
    StartModel m;
    m.trained = true;
    m.codon = {1.0, -1.0, -2.0, 0.0};
    m.downstreamBases.assign(DOWNSTREAM_WINDOW, {0.5, 0.0, 0.0, 0.0});
    const StartSite gtg{"", "aa", "gtg"};  // two a bases after the codon: site terms 1
    EXPECT_DOUBLE_EQ(StartScore(m, gtg), 0.0);
    m.weights = {1.0, 3.0, 2.0};
    EXPECT_DOUBLE_EQ(StartScore(m, gtg), 3.0 - 2.0);
    EXPECT_EQ(StartTerms(m, gtg), (StartTermParts{0.0, 1.0, -1.0}));  // the terms stay unweighted
}

}  // namespace

}  // namespace vaskel
