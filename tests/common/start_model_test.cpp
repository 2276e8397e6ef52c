#include "start_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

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
// conditional logit in which the codon terms weigh `weight` times the others.
std::vector<StartChoice> DrawnChoices(double weight, double scale, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> term(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<StartChoice> choices(3000);
    for (StartChoice& c : choices) {
        c.starts.resize(2 + rng() % 4);
        std::vector<double> p;
        double total = 0;
        for (StartTermPair& t : c.starts) {
            t = {term(rng), term(rng)};
            p.push_back(std::exp(scale * (t.other + weight * t.codon)));
            total += p.back();
        }
        double u = unit(rng) * total;
        c.chosen = 0;
        while (c.chosen + 1 < c.starts.size() && u > p[c.chosen]) u -= p[c.chosen++];
    }
    return choices;
}

TEST(FitCodonWeight, FindsTheWeightThatChoseTheStarts) {
    struct Case {
        double weight, scale;
    };
    // The scale of all terms together does not change the ratio found.
    const Case cases[] = {{1.0, 2.0}, {2.0, 1.5}, {0.5, 3.0}, {1.5, 0.7}};
    for (const Case& c : cases) {
        const double fitted = FitCodonWeight(DrawnChoices(c.weight, c.scale, 17));
        EXPECT_NEAR(fitted, c.weight, 0.15 * c.weight) << c.weight << " " << c.scale;
    }
}

TEST(FitCodonWeight, IsOneWithNothingToLearnFromAndBoundedOtherwise) {
    EXPECT_EQ(FitCodonWeight({}), 1.0);
    EXPECT_EQ(FitCodonWeight({StartChoice{{{1.0, 2.0}}, 0}}), 1.0);  // one start: nothing chosen against
    std::vector<StartChoice> codonOnly = DrawnChoices(1.0, 2.0, 3);
    for (StartChoice& c : codonOnly)
        for (StartTermPair& t : c.starts) t.other = 0.0;
    EXPECT_EQ(FitCodonWeight(codonOnly), 1.0);  // the other terms never differ: kept
    // Starts chosen by their codon terms alone, the others mere noise: the
    // weight runs to its bound, not to infinity.
    EXPECT_EQ(FitCodonWeight(DrawnChoices(1000.0, 0.01, 5)), MAX_CODON_WEIGHT);
}

TEST(StartModel, WeighsTheCodonRatioByTheCodonWeight) {
    StartModel m;
    m.trained = true;
    m.codon = {1.0, -1.0, -2.0, 0.0};
    const StartSite gtg{"", "", "gtg"};
    const double plain = StartScore(m, gtg);
    m.codonWeight = 2.0;
    EXPECT_DOUBLE_EQ(StartScore(m, gtg) - plain, -1.0);
    EXPECT_DOUBLE_EQ(StartTerms(m, gtg).codon, -1.0);  // the terms stay unweighted
}

}  // namespace
