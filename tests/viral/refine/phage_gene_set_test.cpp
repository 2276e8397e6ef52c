/*
 * Checks that BestGeneSet picks the chain of candidates with the highest total, and that the Learn
 * functions turn a set of genes into the scores it adds for neighbouring pairs. A test builds
 * candidates with Gene, changes a few fields of GeneSetRules and compares the chosen indices with
 * a total that can be worked out by hand. The learning tests instead pass a gene set, a weight and
 * a rules object that is filled in place. The last test joins both halves by choosing genes with
 * the rules it has just learned.
 */
#include "viral/refine/phage_gene_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vaskel::viral {

namespace {

// Both ends belong to the gene and count from 0, so Gene(0, 599, ...) has 600 bases and overlaps a
// gene starting at 596 by 4.
GeneCandidate Gene(std::uint64_t left, std::uint64_t right, bool forward, double score) {
    return GeneCandidate{left, right, forward, score};
}

struct SetCase {
    std::string name;
    std::vector<GeneCandidate> candidates;
    // Indices into candidates, in order along the sequence; empty when no gene is worth taking.
    std::vector<std::size_t> expected;
};

TEST(BestGeneSet, ChoosesTheBestPathUnderTheOverlapRules) {
    // The limits sit one base apart: a left end of 540 shares bases 540 to 599 with the first
    // gene, which is 60, and 539 makes it 61. Where a pair is forbidden the better gene stays
    // alone, 40 against 30. In the second case the middle gene shares 100 bases with each
    // neighbour, so the choice is 40 + 40 = 80 against 60.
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
    for (const SetCase& c : cases) EXPECT_EQ(BestGeneSet(c.candidates, GeneSetRules{}), c.expected) << c.name;
}

TEST(BestGeneSet, RewardsCloseNeighboursOnOneStrand) {
    // Without the reward the lone longer gene wins; with it the close pair does.
    const std::vector<GeneCandidate> candidates = {Gene(0, 299, true, 20), Gene(310, 599, true, 20),
                                                   Gene(200, 599, false, 41)};
    // The pair brings 20 + 20 = 40 and loses to 41. The third candidate cannot join either of
    // them: it shares 100 bases with the first and contains the second. The candidates are not
    // sorted by their left ends here.
    EXPECT_EQ(BestGeneSet(candidates, GeneSetRules{}), (std::vector<std::size_t>{2}));
    GeneSetRules rewarded;
    // Bases 300 to 309 lie between the pair, a gap of 10 and so within 20. The reward has to bring
    // more than 1 to lift 40 above 41.
    rewarded.closeGap = 20;
    rewarded.closeReward = 2.0;
    EXPECT_EQ(BestGeneSet(candidates, rewarded), (std::vector<std::size_t>{0, 1}));
}

}  // namespace

namespace {

TEST(LearnFacingScores, FavourTheFacingsOfTheSet) {
    // Five genes on one strand, then three on the other: six same-strand
    // pairs and one convergent pair, no divergent one.
    const std::vector<GeneCandidate> genes = {
        Gene(0, 99, true, 1),    Gene(100, 199, true, 1), Gene(200, 299, true, 1), Gene(300, 399, true, 1),
        Gene(400, 499, true, 1), Gene(500, 599, false, 1), Gene(600, 699, false, 1), Gene(700, 799, false, 1)};
    GeneSetRules rules;
    LearnFacingScores(genes, 2.0, rules);
    EXPECT_GT(rules.sameStrandScore, 0.0);
    EXPECT_LT(rules.convergentScore, 0.0);
    EXPECT_LT(rules.divergentScore, rules.convergentScore);
    // Each facing starts with one extra observation: (6 + 1) / (7 + 3) = 7/10 of the pairs are on
    // one strand, set against an even third. That gives log(2.1), times the weight of 2 passed in.
    EXPECT_DOUBLE_EQ(rules.sameStrandScore, 2.0 * std::log(3.0 * 7.0 / 10.0));
}

TEST(BestGeneSet, ATurnOfStrandMustPayForItself) {
    // A weak antisense gene between two genes of one strand.
    const std::vector<GeneCandidate> candidates = {Gene(0, 299, true, 30), Gene(300, 449, false, 2),
                                                   Gene(450, 799, true, 30)};
    // Without pair scores any positive gene that fits adds to the total, 62 against 60.
    EXPECT_EQ(BestGeneSet(candidates, GeneSetRules{}), (std::vector<std::size_t>{0, 1, 2}));
    GeneSetRules rules;
    rules.sameStrandScore = 0.5;
    // Entering the reverse gene is a convergent turn and leaving it a divergent one, so it brings
    // 2 - 2 - 2 = -2. Skipping it leaves one pair on the same strand: 60.5 against 58.
    rules.convergentScore = rules.divergentScore = -2.0;
    EXPECT_EQ(BestGeneSet(candidates, rules), (std::vector<std::size_t>{0, 2}));
}

}  // namespace

namespace {

TEST(LearnGapScores, GeometricGapsOfTheMeanGap) {
    // Gaps 99 and 0 (an overlap counts as 0): mean 49.5, p = 1 / 50.5.
    const std::vector<GeneCandidate> genes = {Gene(0, 299, true, 1), Gene(399, 699, true, 1), Gene(690, 999, true, 1)};
    GeneSetRules rules;
    LearnGapScores(genes, 1.0, rules);
    // A gap of g bases has the chance p * (1 - p)^g. Its logarithm splits into a fixed part for
    // each pair, log p, and a cost for each base of the gap, -log(1 - p).
    EXPECT_DOUBLE_EQ(rules.pairScore, std::log(1.0 / 50.5));
    EXPECT_DOUBLE_EQ(rules.gapCost, -std::log(1.0 - 1.0 / 50.5));
}

TEST(BestGeneSet, AWeakGeneMustPayForItsPairUnlessItFillsAGap) {
    const std::vector<GeneCandidate> candidates = {Gene(0, 299, true, 30), Gene(400, 899, true, 1),
                                                   Gene(1000, 1299, true, 30)};
    // The middle gene brings 1 but makes two pairs out of one. At -3 a pair the totals are 61 - 6
    // = 55 with it and 60 - 3 = 57 without. A cost of 0.01 a base takes 2 for the two gaps of 100
    // bases, but 7 for the single gap of 700, which turns the choice to 53 against 50.
    const struct { const char* name; double pairScore, gapCost; std::vector<std::size_t> expected; } cases[] = {
        {"no intergenic model", 0.0, 0.0, {0, 1, 2}},
        {"a pair costs more than the gene brings", -3.0, 0.0, {0, 2}},
        {"the long gap costs more still", -3.0, 0.01, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        GeneSetRules rules;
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
        GeneCandidate middle;
        // Candidates are held to this bound before their pairs can help them: at 0 the ORF of
        // score -1 stays out although the chain with it would total more, while -HUGE_VAL lets
        // every finite score in.
        double minScore;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"overlaps of 4, every candidate in", Gene(296, 599, true, -1), -HUGE_VAL, {0, 1, 2}},
        {"overlaps of 4, positive scores only", Gene(296, 599, true, -1), 0.0, {0, 2}},
        {"no overlap to pay for it", Gene(320, 559, true, -1), -HUGE_VAL, {0, 2}},
    };
    for (const auto& c : cases) {
        GeneSetRules rules;
        // Without the middle ORF the total is 60 - 2 - 2.96 = 55.04. With two overlaps of 4 each
        // pair brings -2 + 3 = 1, so the total is 59 + 2 = 61. With gaps of 20 and 36 bases it is
        // 59 - 4 - 0.56 = 54.44, just below leaving the ORF out.
        rules.pairScore = -2.0;
        rules.gapCost = 0.01;
        rules.shortOverlapScore = 3.0;
        rules.otherOverlapScore = -1.0;
        rules.minScore = c.minScore;
        const std::vector<GeneCandidate> candidates = {Gene(0, 299, true, 30), c.middle, Gene(596, 899, true, 30)};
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
        std::vector<GeneCandidate> candidates;
        // When set, the shared bases are paid for at the lower score per base. The weak ORF has 6
        // / 250 = 0.024 a base, so 150 shared bases cost 3.6 and it brings 6 - 3 - 3.6 = -0.6;
        // without the charge it brings 3 and joins. The strong pair pays 80 * 0.1 = 8 and still
        // gains 39. The last case would also lose its second gene if the charge applied on one
        // strand.
        bool countsOnce;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"two strong genes 80 bases into each other", {Gene(0, 599, true, 60), Gene(520, 999, false, 50)}, true, {0, 1}},
        {"a weak ORF 150 bases into a gene's end", {Gene(0, 599, true, 60), Gene(450, 699, false, 6)}, true, {0}},
        {"the same ORF on the evidence counted twice", {Gene(0, 599, true, 60), Gene(450, 699, false, 6)}, false, {0, 1}},
        {"one strand: no cost", {Gene(0, 599, true, 60), Gene(560, 699, true, 4)}, true, {0, 1}},
    };
    for (const auto& c : cases) {
        GeneSetRules rules;
        rules.convergentOverlap = 300;
        rules.pairScore = -3.0;
        rules.convergentOverlapCountsOnce = c.countsOnce;
        EXPECT_EQ(BestGeneSet(c.candidates, rules), c.expected) << c.name;
    }
}

TEST(LearnOverlapScores, FavourTheOverlapsOfOneAndFourBasesWhenTheSetHasThem) {
    // Same-strand pairs overlapping by 4, 4, 1 and 20 bases: share (3 + 1) / (4 + 2).
    const std::vector<GeneCandidate> genes = {Gene(0, 299, true, 1),    Gene(296, 599, true, 1),
                                              Gene(596, 899, true, 1),  Gene(899, 1199, true, 1),
                                              Gene(1180, 1499, true, 1)};
    GeneSetRules rules;
    LearnOverlapScores(genes, 1.0, rules);
    // The share of 4/6 is spread over the two short lengths, 1 and 4, and compared with an even
    // chance of 1/60 for each allowed overlap length. The other 58 lengths divide the remaining
    // 2/6.
    EXPECT_DOUBLE_EQ(rules.shortOverlapScore, std::log(4.0 / 6.0 / 2.0 * 60.0));
    EXPECT_DOUBLE_EQ(rules.otherOverlapScore, std::log(2.0 / 6.0 / 58.0 * 60.0));
    // The DP then prefers the start that makes an ATGA overlap to an equal one 10 bases later.
    const std::vector<GeneCandidate> candidates = {Gene(0, 299, true, 30), Gene(296, 599, true, 20),
                                                   Gene(290, 599, true, 20)};
    // Candidates 1 and 2 share their right end and score, so only one can be taken and the overlap
    // decides: 4 bases add log(20), about 3.0, while 10 bases take off about 1.06.
    EXPECT_EQ(BestGeneSet(candidates, rules), (std::vector<std::size_t>{0, 1}));
}

}  // namespace

}  // namespace vaskel::viral
