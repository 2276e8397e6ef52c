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

TEST(StartModel, ReadsItsTermsAsTheProgramsSettingsSay) {
    // Context rows of distinct powers of two (a c before the codon, an a after
    // it), so that each sum tells which rows were read; no motif rows, so the
    // motif's log odds are 0 and its bin is bin 0.
    StartModel m;
    m.trained = true;
    m.motif.minSpacer = 2;
    m.motifBins[0] = 0.5;
    m.codon = {1.0, -1.0, -2.0, 0.0};
    for (int p = 0; p < 4; ++p) m.upstreamBases.push_back({0.0, double(1 << p), 0.0, 0.0});
    m.downstreamBases = {{16.0, 0, 0, 0}, {32.0, 0, 0, 0}};
    const StartSiteView site{"ccccc", "aaa", "gtg"};
    const struct {
        const char* name;
        StartModelSettings settings;
        double siteTerm, context;  // the site term, and the context term read apart
    } cases[] = {
        {"vaskel's: binned motif, context clear of the motif in the site term",
         {.contextBefore = 4, .contextAfter = 2}, 0.5 + 1 + 2 + 16 + 32, 1 + 2 + 16 + 32},
        {"every row before the codon", {.contextBefore = 4, .contextAfter = 2, .contextClearOfMotif = false},
         0.5 + 15 + 48, 15 + 48},
        {"vaskel_v's: log odds, the context apart",
         {.motifReading = MotifReading::LogOdds, .contextBefore = 4, .contextAfter = 2,
          .contextClearOfMotif = false, .contextInSiteTerm = false},
         0.0, 15 + 48},
        {"a shorter window after the codon", {.contextBefore = 4, .contextAfter = 1}, 0.5 + 3 + 16, 3 + 16},
        {"rows the model lacks count 0", {.contextBefore = 6, .contextAfter = 3, .contextClearOfMotif = false},
         0.5 + 15 + 48, 15 + 48},
    };
    for (const auto& c : cases) {
        const StartTermParts terms = StartTerms(m, RatiosOfMotif(m.motif), site, c.settings);
        EXPECT_EQ(terms[SITE_TERMS], c.siteTerm) << c.name;
        EXPECT_EQ(terms[CODON_TERMS], -1.0) << c.name;
        EXPECT_EQ(SiteContextScore(m, site, c.settings), c.context) << c.name;
    }
}

TEST(StartModel, LearnsTheCodonUsageOverItsClasses) {
    // With three classes another codon (class 3) is no class: it scores 0
    // and its counts change nothing.
    const std::array<double, 4> chosen{8, 1, 1, 5}, candidates{20, 20, 20, 40};
    const auto three = CodonUsageRatios(chosen, candidates, {.codonClasses = 3});
    EXPECT_EQ(three[3], 0.0);
    EXPECT_EQ(three, CodonUsageRatios({8, 1, 1, 0}, {20, 20, 20, 0}, {.codonClasses = 3}));
    EXPECT_DOUBLE_EQ(three[0], UsageLogRatio(8, 10, 20, 60, 3));
    const auto four = CodonUsageRatios(chosen, candidates, {});
    EXPECT_DOUBLE_EQ(four[3], UsageLogRatio(5, 15, 40, 100, 4));
}

TEST(StartModel, LearnsFromPosteriorShares) {
    // Likely starts (share 0.9, atg) with the motif; unlikely ones (gtg) of no
    // motif. The codon usage favours the likely starts' codon, the motif is
    // theirs, and the site context favours their bases after the codon.
    std::mt19937 rng(5);
    std::vector<StartSite> sites;
    for (const std::string& w : Planted("aggagg", {7}, 200, 1000, 11)) sites.push_back({w, "aaaaaa", "atg", 0.9});
    for (int i = 0; i < 400; ++i) sites.push_back({RandomBases(rng, UPSTREAM_WINDOW), RandomBases(rng, 6), "gtg", 0.05});
    const StartModelSettings settings{.codonClasses = 3, .contextBefore = 3, .contextAfter = 6,
                                      .contextPseudocount = 4.0, .motifMinShare = 0.01};
    const StartModel m = LearnStartModelFromShares(sites, settings);
    ASSERT_TRUE(m.trained);
    EXPECT_GT(m.codon[0], 0.0);
    EXPECT_LT(m.codon[1], 0.0);
    EXPECT_EQ(m.codon[3], 0.0);
    EXPECT_EQ(MotifConsensus(m.motif), "aggagg");
    ASSERT_EQ(m.downstreamBases.size(), 6u);
    EXPECT_GT(m.downstreamBases[0][0], 0.0);
    EXPECT_LT(m.downstreamBases[0][1], 0.0);
}

TEST(StartModel, LeavesTheSitesOfSmallSharesOutOfTheMotifSearch) {
    // 40 windows of share 1 weigh too little for the search (it asks for 50);
    // 2000 windows of share 0.009 would make up the weight, but only when the
    // search takes sites of so small a share.
    std::vector<StartSite> sites;
    for (const std::string& w : Planted("aggagg", {7}, 40, 1000, 13)) sites.push_back({w, "", "atg", 1.0});
    for (const std::string& w : Planted("aggagg", {7}, 2000, 1000, 17)) sites.push_back({w, "", "atg", 0.009});
    const MotifSearch search{.minWindowWeight = 50.0};
    const struct { const char* name; double minShare; bool motif; } cases[] = {
        {"small shares left out: too little weight", 0.01, false},
        {"every share taken", 0.0, true},
    };
    for (const auto& c : cases) {
        const StartModel m = LearnStartModelFromShares(sites, {.search = search, .motifMinShare = c.minShare});
        EXPECT_EQ(!m.motif.pwm.empty(), c.motif) << c.name;
    }
    EXPECT_TRUE(LearnStartModelFromShares({}, {}).trained);
}

}  // namespace

}  // namespace vaskel
