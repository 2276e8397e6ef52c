/*
 * Checks the choice of the gene set with the highest total score among overlapping candidates, and
 * the functions that learn its scoring terms from a given set. BestGeneSet returns indices into
 * the candidates; the rules passed with them limit the overlap of neighbours and may add scores
 * for their strands, gaps and overlaps. A learning function fills in fields of a GeneSetRules,
 * which can then be handed to BestGeneSet, as the last test does. Most tests are tables of named
 * cases, with totals close enough that a single term decides the result. One test compares the
 * choice with a search through every subset.
 */
#include "refine/gene_set_dp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vaskel {

namespace {

struct Case {
    const char* name;
    std::vector<GeneChoice> candidates;
    std::vector<std::size_t> expected;
};

TEST(BestGeneSet, PicksTheBestSetWithinTheOverlapLimits) {
    // In order: the most bases shared on one strand, by converging 3' ends and by facing 5' ends.
    // The overlap 151..300 has 150 bases, so it passes between converging genes and fails between
    // diverging ones. Nesting is barred apart from these limits: 301..500 shares 200 bases with
    // its host, within the convergent limit, and is still left out.
    const GeneSetRules limits{60, 200, 60};
    const std::vector<Case> cases = {
        {"apart genes are all taken", {{1, 300, '+', 5}, {400, 900, '-', 3}}, {0, 1}},
        {"a small same-strand overlap is allowed", {{1, 300, '+', 5}, {261, 900, '+', 3}}, {0, 1}},
        {"a large same-strand overlap is not", {{1, 300, '+', 5}, {200, 900, '+', 3}}, {0}},
        {"the better of two crossing genes wins", {{1, 300, '+', 2}, {200, 900, '+', 3}}, {1}},
        {"converging 3' ends may share more", {{1, 300, '+', 5}, {151, 900, '-', 3}}, {0, 1}},
        {"facing 5' ends may not", {{1, 300, '-', 5}, {151, 900, '+', 3}}, {0}},
        {"one start of an ORF at most", {{1, 900, '+', 4}, {301, 900, '+', 3}, {601, 900, '+', 2}}, {0}},
        {"a nested gene is never kept with its host", {{1, 900, '+', 4}, {301, 500, '-', 1}}, {0}},
        {"two smaller genes beat a bigger one", {{1, 600, '+', 5}, {1, 300, '+', 3}, {290, 900, '+', 3}}, {1, 2}},
        {"a candidate without a positive score is never taken", {{1, 300, '+', 0}, {400, 900, '+', -1}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BestGeneSet(c.candidates, limits), c.expected) << c.name;
}

TEST(BestGeneSet, KeepsNoGeneMostlyInsideAnotherWhenAskedTo) {
    // The fourth value caps the overlap as a share of the shorter gene. 451..690 has 240 bases and
    // shares 150 of them, 0.625, so the pair is barred; 451..900 shares the same 150 of 450, a
    // third, and stays. 541..660 shares 60 of 120, and exactly 0.5 still passes.
    const GeneSetRules limits{60, 200, 60, 0.5};
    const std::vector<Case> cases = {
        {"a short gene sharing most of its bases with a converging one is left out",
         {{1, 600, '+', 5}, {451, 690, '-', 3}}, {0}},
        {"the same overlap is allowed beside a gene long enough", {{1, 600, '+', 5}, {451, 900, '-', 3}}, {0, 1}},
        {"the better of the two wins", {{1, 600, '+', 2}, {451, 690, '-', 3}}, {1}},
        {"a share of exactly one half is allowed", {{1, 600, '+', 5}, {541, 660, '-', 3}}, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(BestGeneSet(c.candidates, limits), c.expected) << c.name;
    // By default only the limits in bases count.
    EXPECT_EQ(BestGeneSet(cases[0].candidates, GeneSetRules{}), (std::vector<std::size_t>{0, 1}));
}

// Every pair of chosen genes keeps its limit, and no other set has a higher total.
TEST(BestGeneSet, MatchesAnExhaustiveSearchOnSmallSets) {
    // The second set of rules tightens convergent pairs only: genes here have 151 to 299 bases, so
    // a quarter is 37.75 to 74.75, below the limit of 90 but above the limit of 30.
    for (const GeneSetRules& limits : {GeneSetRules{30, 90, 30}, GeneSetRules{30, 90, 30, 0.25}}) {
        std::vector<GeneChoice> all;
        for (int i = 0; i < 12; ++i) {
            // The remainder is taken before 1 is added, which scatters the starts over 1..700 so
            // that many genes overlap. Every score is a whole number from 1 to 5, so totals are
            // exact and no candidate drops out for its score.
            const std::uint64_t first = 1 + 97 * std::uint64_t(i) % 700;
            all.push_back({first, first + 150 + 37 * std::uint64_t(i % 5), i % 3 ? '+' : '-', 1.0 + (i * 7 % 5)});
        }
        auto allowed = [&](const GeneChoice& a, const GeneChoice& b) {
            // x is the gene that ends first, so '+' on x and '-' on y means that their 3' ends
            // face each other.
            const GeneChoice& x = a.last <= b.last ? a : b;
            const GeneChoice& y = a.last <= b.last ? b : a;
            // Two genes with the same end can get past this test, but they share the whole shorter
            // gene, at least 151 bases, which is over every limit used here.
            if (x.first >= y.first) return false;  // nested
            const std::uint64_t limit = x.strand == y.strand ? limits.sameStrandOverlap
                                        : x.strand == '+'    ? limits.convergentOverlap
                                                             : limits.divergentOverlap;
            return SharedBases(x, y) <= limit &&
                   SharedBases(x, y) <= limits.shorterShare * double(std::min(x.last - x.first, y.last - y.first) + 1);
        };
        double best = 0.0;
        // Each of the 4,096 masks is one subset, with bit i standing for candidate i. Mask 0, the
        // empty set, is valid and scores 0.
        for (unsigned mask = 0; mask < (1u << all.size()); ++mask) {
            double total = 0.0;
            bool ok = true;
            for (std::size_t i = 0; i < all.size() && ok; ++i) {
                if (!(mask >> i & 1)) continue;
                total += all[i].score;
                for (std::size_t j = 0; j < i && ok; ++j)
                    if (mask >> j & 1) ok = allowed(all[i], all[j]);
            }
            if (ok) best = std::max(best, total);
        }
        const auto chosen = BestGeneSet(all, limits);
        double total = 0.0;
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            total += all[chosen[i]].score;
            for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(allowed(all[chosen[i]], all[chosen[j]]));
        }
        // Totals are compared rather than indices, because several sets may reach the same best
        // score.
        EXPECT_DOUBLE_EQ(total, best);
    }
}

}  // namespace

namespace {

// The three vectors run parallel to the candidates: keepScores decide which groups stay, groups
// gives the group of each candidate, and the full scores then choose within the kept groups.
struct KeepCase {
    const char* name;
    std::vector<GeneChoice> candidates;  // scores: the full scores
    std::vector<double> keepScores;
    std::vector<std::size_t> groups;
    std::vector<std::size_t> expected;
};

TEST(BestGeneSetKeepingGroups, KeepsTheGroupsOfTheKeepSetAndRanksTheirChoicesInFull) {
    // In the first case candidates 0 and 1 share 101 bases and cannot both stay. The keep scores
    // favour 0 with 2, 8 + 4 = 12, so both groups are kept and the result is {0, 2}, although its
    // full total of 7 is below the 8 of gene 0 alone. In the fourth case {0, 2} totals -4 in full
    // against 9 for candidate 1 alone, and the kept groups still win.
    const GeneSetRules limits{60, 200, 60};
    const std::vector<KeepCase> cases = {
        {"an ORF whose best start collides keeps its other start, though its full score is below 0",
         {{1, 600, '+', 8}, {500, 1500, '+', 6}, {800, 1500, '+', -1}}, {8, 6, 4}, {0, 1, 1}, {0, 2}},
        {"the full scores pick the start of a kept ORF",
         {{1, 900, '+', 2}, {301, 900, '+', 5}}, {5, 4}, {0, 0}, {1}},
        {"a group the keep set leaves out is never taken",
         {{1, 600, '+', 8}, {700, 1500, '+', 9}}, {8, -1}, {0, 1}, {0}},
        {"every kept group stays, even where dropping one scores more in full",
         {{1, 600, '+', 1}, {400, 1500, '+', 9}, {650, 1500, '+', -5}}, {3, 1, 2}, {0, 1, 1}, {0, 2}},
        {"nothing kept, nothing taken", {{1, 300, '+', 5}}, {0}, {0}, {}},
    };
    for (const KeepCase& c : cases) {
        // Groups are numbered from 0, so the count is the highest number plus 1. The empty case is
        // split off because max_element would return the end iterator, which must not be
        // dereferenced.
        const std::size_t groupCount = c.groups.empty() ? 0 : 1 + *std::max_element(c.groups.begin(), c.groups.end());
        EXPECT_EQ(BestGeneSetKeepingGroups(c.candidates, c.keepScores, c.groups, groupCount, limits), c.expected)
            << c.name;
    }
}

}  // namespace

// The rules of vaskel_v: layout terms of neighbouring pairs.

namespace {

// vaskel_v's rules before any are learnt: 60 bases on one strand and of 3'
// ends, none of 5' ends.
constexpr GeneSetRules PHAGE{.convergentOverlap = 60, .divergentOverlap = 0};

// A candidate by its 0-based inclusive ends along a record and its strand.
GeneChoice Gene(std::uint64_t left, std::uint64_t right, bool forward, double score) {
    // Both ends move by one because GeneChoice counts from 1: Gene(0, 599) becomes 1..600.
    // Overlaps and gaps stay the same.
    return GeneChoice{left + 1, right + 1, forward ? '+' : '-', score};
}

struct SetCase {
    std::string name;
    std::vector<GeneChoice> candidates;
    std::vector<std::size_t> expected;
};

TEST(BestGeneSet, ChoosesTheBestPathUnderTheOverlapRules) {
    // Overlaps follow from the inclusive ends: 540..599 is 60 bases and allowed, 539..599 is 61
    // and not. With the 5' limit at 0, the single shared base 599 is enough to bar two diverging
    // genes. The middle gene of the second case shares 100 bases with each neighbour, so its 60
    // stands against 40 + 40.
    const SetCase cases[] = {
        {"the better of two starts of one ORF", {Gene(100, 999, true, 50), Gene(160, 999, true, 60)}, {1}},
        {"two genes beat the one that overlaps both",
         {Gene(0, 599, true, 40), Gene(500, 1199, true, 60), Gene(1100, 1799, true, 40)}, {0, 2}},
        {"ATGA: four bases of overlap on one strand", {Gene(0, 599, true, 40), Gene(596, 999, true, 30)}, {0, 1}},
        {"TGATG: one base of overlap", {Gene(0, 599, false, 40), Gene(599, 999, false, 30)}, {0, 1}},
        {"sixty bases on one strand are allowed", {Gene(0, 599, true, 40), Gene(540, 999, true, 30)}, {0, 1}},
        {"sixty-one are not", {Gene(0, 599, true, 40), Gene(539, 999, true, 30)}, {0}},
        {"3' ends facing may overlap", {Gene(0, 599, true, 40), Gene(580, 999, false, 30)}, {0, 1}},
        {"5' ends facing may not", {Gene(0, 599, false, 40), Gene(599, 999, true, 30)}, {0}},
        {"a gene inside another is never taken", {Gene(0, 999, true, 40), Gene(100, 400, false, 30)}, {0}},
        {"no gene of score 0 or less", {Gene(0, 299, true, 0), Gene(400, 699, true, -3)}, {}},
        {"none at all", {}, {}},
    };
    for (const SetCase& c : cases) EXPECT_EQ(BestGeneSet(c.candidates, PHAGE), c.expected) << c.name;
}

TEST(BestGeneSet, RewardsCloseNeighboursOnOneStrand) {
    // Without the reward the lone longer gene wins; with it the close pair does.
    const std::vector<GeneChoice> candidates = {Gene(0, 299, true, 20), Gene(310, 599, true, 20),
                                                   Gene(200, 599, false, 41)};
    EXPECT_EQ(BestGeneSet(candidates, PHAGE), (std::vector<std::size_t>{2}));
    GeneSetRules rewarded = PHAGE;
    // The pair has a gap of 10 bases, within the 20 that count as close. Its 20 + 20 loses to 41
    // until the reward is added.
    rewarded.closeGap = 20;
    rewarded.closeReward = 2.0;
    EXPECT_EQ(BestGeneSet(candidates, rewarded), (std::vector<std::size_t>{0, 1}));
}

}  // namespace

namespace {

TEST(LearnFacingScores, FavourTheFacingsOfTheSet) {
    // Five genes on one strand, then three on the other: six same-strand
    // pairs and one convergent pair, no divergent one.
    const std::vector<GeneChoice> genes = {
        Gene(0, 99, true, 1),    Gene(100, 199, true, 1), Gene(200, 299, true, 1), Gene(300, 399, true, 1),
        Gene(400, 499, true, 1), Gene(500, 599, false, 1), Gene(600, 699, false, 1), Gene(700, 799, false, 1)};
    GeneSetRules rules = PHAGE;
    LearnFacingScores(genes, 2.0, rules);
    EXPECT_GT(rules.sameStrandScore, 0.0);
    EXPECT_LT(rules.convergentScore, 0.0);
    EXPECT_LT(rules.divergentScore, rules.convergentScore);
    // Seven pairs with one added for each of the three facings make 10, and the same-strand share
    // is (6 + 1) / 10. It is measured against an even third, hence the factor 3; the log is
    // positive because 0.7 exceeds 1/3, and 2.0 is the weight passed in.
    EXPECT_DOUBLE_EQ(rules.sameStrandScore, 2.0 * std::log(3.0 * 7.0 / 10.0));
}

TEST(BestGeneSet, ATurnOfStrandMustPayForItself) {
    // A weak antisense gene between two genes of one strand.
    const std::vector<GeneChoice> candidates = {Gene(0, 299, true, 30), Gene(300, 449, false, 2),
                                                   Gene(450, 799, true, 30)};
    EXPECT_EQ(BestGeneSet(candidates, PHAGE), (std::vector<std::size_t>{0, 1, 2}));
    GeneSetRules rules = PHAGE;
    rules.sameStrandScore = 0.5;
    // Keeping the middle gene costs one convergent and one divergent turn: 62 - 4 = 58. Leaving it
    // out gives 60 + 0.5 for the same-strand pair.
    rules.convergentScore = rules.divergentScore = -2.0;
    EXPECT_EQ(BestGeneSet(candidates, rules), (std::vector<std::size_t>{0, 2}));
}

}  // namespace

namespace {

TEST(LearnGapScores, GeometricGapsOfTheMeanGap) {
    // Gaps 99 and 0 (an overlap counts as 0): mean 49.5, p = 1 / 50.5.
    const std::vector<GeneChoice> genes = {Gene(0, 299, true, 1), Gene(399, 699, true, 1), Gene(690, 999, true, 1)};
    GeneSetRules rules = PHAGE;
    LearnGapScores(genes, 1.0, rules);
    // A gap of g bases has the probability p * (1 - p)^g. Its log splits into a fixed part for
    // each pair and a cost for each base, which are the two fields checked here.
    EXPECT_DOUBLE_EQ(rules.pairScore, std::log(1.0 / 50.5));
    EXPECT_DOUBLE_EQ(rules.gapCost, -std::log(1.0 - 1.0 / 50.5));
}

TEST(BestGeneSet, AWeakGeneMustPayForItsPairUnlessItFillsAGap) {
    // With a pair score of -3 all three genes make 61 - 6 = 55 against 60 - 3 = 57 for the outer
    // two. At 0.01 a base the two gaps of 100 bring the three down to 53, but the single gap of
    // 700 brings the outer two down to 50, so the weak gene returns.
    const std::vector<GeneChoice> candidates = {Gene(0, 299, true, 30), Gene(400, 899, true, 1),
                                                   Gene(1000, 1299, true, 30)};
    const struct { const char* name; double pairScore, gapCost; std::vector<std::size_t> expected; } cases[] = {
        {"no intergenic model", 0.0, 0.0, {0, 1, 2}},
        {"a pair costs more than the gene brings", -3.0, 0.0, {0, 2}},
        {"the long gap costs more still", -3.0, 0.01, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        GeneSetRules rules = PHAGE;
        rules.pairScore = c.pairScore;
        rules.gapCost = c.gapCost;
        EXPECT_EQ(BestGeneSet(candidates, rules), c.expected) << c.name;
    }
}

TEST(BestGeneSet, AWeakOrfJoinsBelowTheMinimumScoreOnlyWhereItsPairsPayForIt) {
    // Between two genes of one strand 296 bases apart, an ORF of score -1:
    // overlapping both by 4 bases its two pairs bring 2, with gaps of 20 and
    // 36 bases they cost more than the gap they split.
    const struct {
        const char* name;
        GeneChoice middle;
        double minScore;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"overlaps of 4, every candidate in", Gene(296, 599, true, -1), -HUGE_VAL, {0, 1, 2}},
        {"overlaps of 4, positive scores only", Gene(296, 599, true, -1), 0.0, {0, 2}},
        {"no overlap to pay for it", Gene(320, 559, true, -1), -HUGE_VAL, {0, 2}},
    };
    for (const auto& c : cases) {
        GeneSetRules rules = PHAGE;
        // The outer genes alone make 60 - 2 - 2.96 = 55.04. With overlaps of 4 each pair brings -2
        // + 3 = 1, so all three make 61. Without overlaps the pairs cost 2.2 and 2.36, and the
        // total of 54.44 falls just short.
        rules.pairScore = -2.0;
        rules.gapCost = 0.01;
        rules.shortOverlapScore = 3.0;
        rules.otherOverlapScore = -1.0;
        // A minimum of minus infinity admits every candidate, which is the only way an ORF of
        // score -1 can be considered at all.
        rules.minScore = c.minScore;
        const std::vector<GeneChoice> candidates = {Gene(0, 299, true, 30), c.middle, Gene(596, 899, true, 30)};
        EXPECT_EQ(BestGeneSet(candidates, rules), c.expected) << c.name;
    }
}

}  // namespace

namespace {

TEST(BestGeneSet, ALongConvergentOverlapPaysForItsBasesWhenTheyCountOnce) {
    // Overlaps of 3' ends up to 300 bases, each pair costing 3; counted once, an
    // overlap of n bases costs n times the lower score per base of the two.
    const struct {
        const char* name;
        std::vector<GeneChoice> candidates;
        bool countsOnce;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"two strong genes 80 bases into each other", {Gene(0, 599, true, 60), Gene(520, 999, false, 50)}, true, {0, 1}},
        {"a weak ORF 150 bases into a gene's end", {Gene(0, 599, true, 60), Gene(450, 699, false, 6)}, true, {0}},
        {"the same ORF on the evidence counted twice", {Gene(0, 599, true, 60), Gene(450, 699, false, 6)}, false, {0, 1}},
        {"one strand: no cost", {Gene(0, 599, true, 60), Gene(560, 699, true, 4)}, true, {0, 1}},
    };
    for (const auto& c : cases) {
        GeneSetRules rules = PHAGE;
        // The weak ORF scores 6 over 250 bases, 0.024 a base, so 150 shared bases cost 3.6 and 66
        // - 3 - 3.6 = 59.4 loses to 60 for the gene alone. Without that cost 63 wins. The two
        // strong genes lose 80 * 0.1 = 8 and still make 99.
        rules.convergentOverlap = 300;
        rules.pairScore = -3.0;
        rules.convergentOverlapCountsOnce = c.countsOnce;
        EXPECT_EQ(BestGeneSet(c.candidates, rules), c.expected) << c.name;
    }
}

TEST(LearnOverlapScores, FavourTheOverlapsOfOneAndFourBasesWhenTheSetHasThem) {
    // Same-strand pairs overlapping by 4, 4, 1 and 20 bases: share (3 + 1) / (4 + 2).
    const std::vector<GeneChoice> genes = {Gene(0, 299, true, 1),    Gene(296, 599, true, 1),
                                              Gene(596, 899, true, 1),  Gene(899, 1199, true, 1),
                                              Gene(1180, 1499, true, 1)};
    GeneSetRules rules = PHAGE;
    LearnOverlapScores(genes, 1.0, rules);
    // The share is spread over the two short lengths, 1 and 4, and compared with an even spread
    // over the 60 allowed lengths: the log of 20, a clear bonus.
    EXPECT_DOUBLE_EQ(rules.shortOverlapScore, std::log(4.0 / 6.0 / 2.0 * 60.0));
    // The other 58 lengths divide the remaining share of 2/6, which gives the log of 20/58, a
    // penalty.
    EXPECT_DOUBLE_EQ(rules.otherOverlapScore, std::log(2.0 / 6.0 / 58.0 * 60.0));
    // The DP then prefers the start that makes an ATGA overlap to an equal one 10 bases later.
    const std::vector<GeneChoice> candidates = {Gene(0, 299, true, 30), Gene(296, 599, true, 20),
                                                   Gene(290, 599, true, 20)};
    // Both starts score 20, so only the overlap term separates them: 296 shares 4 bases with the
    // first gene and earns the bonus, 290 shares 10 and takes the penalty.
    EXPECT_EQ(BestGeneSet(candidates, rules), (std::vector<std::size_t>{0, 1}));
}

}  // namespace

}  // namespace vaskel
