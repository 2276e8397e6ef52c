#include "refine/start_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "planted_windows.h"

namespace vaskel {

namespace {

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
