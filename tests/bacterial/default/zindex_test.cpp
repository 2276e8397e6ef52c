#include "bacterial/default/zindex.h"

#include <gtest/gtest.h>

namespace vaskel::bacterial {

namespace {

// count genes of one length, placed one after the other from start.
void AddGenes(std::vector<GeneRecord>& genes, std::size_t count, std::uint64_t length,
              double score = 1.0) {
    for (std::size_t i = 0; i < count; ++i) {
        GeneRecord gene;
        gene.id = genes.size() + 1;
        gene.start = 1000 * genes.size() + 1;
        gene.end = gene.start + length - 1;
        gene.score = score;
        genes.push_back(gene);
    }
}

std::vector<std::uint64_t> Lengths(const std::vector<GeneRecord>& genes) {
    std::vector<std::uint64_t> lengths;
    for (const GeneRecord& gene : genes) lengths.push_back(OrfLength(gene));
    return lengths;
}

}  // namespace

TEST(ZIndexTest, ShortGeneShare) {
    std::vector<GeneRecord> genes;
    EXPECT_EQ(ShortGeneShare(genes), 0.0);
    AddGenes(genes, 3, 60);  // below 90: counted nowhere, and B = 0 counts as 1
    EXPECT_EQ(ShortGeneShare(genes), 0.0);
    AddGenes(genes, 1, 90);
    AddGenes(genes, 1, 210);
    AddGenes(genes, 1, 211);
    AddGenes(genes, 5, 500);
    EXPECT_EQ(ShortGeneShare(genes), 2.0 / 8.0);
}

TEST(ZIndexTest, BandsApplyInOrderAboveTheirThresholds) {
    const std::vector<std::uint64_t> probes = {60,  89,  90,  99,  100, 119, 120, 149,
                                               150, 179, 180, 209, 210, 239, 240, 500};
    struct Case {
        double share;
        std::uint64_t longestPenalised;  // 0: none
    };
    // A share equal to a threshold does not apply its band.
    const std::vector<Case> cases = {{0.05, 0},   {0.06, 0},   {0.07, 99},  {0.08, 99},
                                     {0.09, 119}, {0.1, 119},  {0.12, 149}, {0.14, 149},
                                     {0.2, 179},  {0.32, 179}, {0.35, 209}, {0.4, 209},
                                     {0.5, 239},  {1.0, 239}};
    for (const Case& c : cases) {
        std::vector<GeneRecord> genes;
        for (std::uint64_t length : probes) AddGenes(genes, 1, length);
        ZIndexDec(genes, c.share, Z_INDEX_COEFFICIENTS);
        for (const GeneRecord& gene : genes) {
            if (OrfLength(gene) <= c.longestPenalised)
                EXPECT_LT(gene.score, 0.0) << "share " << c.share << " length " << OrfLength(gene);
            else
                EXPECT_EQ(gene.score, 1.0) << "share " << c.share << " length " << OrfLength(gene);
        }
    }
}

TEST(ZIndexTest, PenaltyValues) {
    struct Case {
        double share;
        std::uint64_t length;
        double expected;  // from a score of 1
    };
    const std::vector<Case> cases = {
        {0.09, 95, -0.0072259823201359374},  // 1 - exp(5/100 x 0.09 x 1.6)
        {0.09, 60, -0.06183654654535964},    // 1 - exp(30/90 x (0.4 + 1.6) x 0.09)
        {0.5, 95, -0.020201340026755776},    // x w0 capped at 0.4
        {0.5, 150, -0.02702540389888264},    // 1 - exp(30/180 x 0.16)
    };
    for (const Case& c : cases) {
        std::vector<GeneRecord> genes;
        AddGenes(genes, 1, c.length);
        ZIndexDec(genes, c.share, Z_INDEX_COEFFICIENTS);
        EXPECT_NEAR(genes[0].score, c.expected, 1e-15) << c.share << " " << c.length;
    }
}

TEST(ZIndexTest, FewShortGenesPenaliseNothing) {
    std::vector<GeneRecord> genes;
    AddGenes(genes, 5, 95, 0.25);
    AddGenes(genes, 95, 300, 0.75);
    const std::vector<GeneRecord> kept = ZIndexDecision(genes, 90);
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept[0].score, 0.25);
    EXPECT_EQ(kept[99].score, 0.75);
}

TEST(ZIndexTest, ShareOfNinePercentRemovesGenesBelow120) {
    std::vector<GeneRecord> genes;
    AddGenes(genes, 1, 60);
    for (std::uint64_t length : {95, 100, 119, 120, 150, 200, 210, 180, 90})
        AddGenes(genes, 1, length);
    AddGenes(genes, 91, 300);
    const std::vector<GeneRecord> kept = ZIndexDecision(genes, 30);
    ASSERT_EQ(kept.size(), 96u);
    const std::vector<std::uint64_t> lengths = Lengths(kept);
    EXPECT_EQ(std::vector<std::uint64_t>(lengths.begin(), lengths.begin() + 6),
              (std::vector<std::uint64_t>{120, 150, 200, 210, 180, 300}));
    EXPECT_EQ(kept[0].score, 1.0);
    for (const GeneRecord& gene : kept) EXPECT_EQ(gene.state, GeneState::Kept);
}

TEST(ZIndexTest, HalfShortGenesLeaveOnlyLongOnes) {
    std::vector<GeneRecord> genes;
    AddGenes(genes, 50, 150);
    AddGenes(genes, 10, 239);
    AddGenes(genes, 40, 240);
    const std::vector<GeneRecord> kept = ZIndexDecision(genes, 90);
    EXPECT_EQ(Lengths(kept), std::vector<std::uint64_t>(40, 240));
}

TEST(ZIndexTest, ScoreAndLengthFilters) {
    // No gene of 90 bases or more: x is 0 and only the filters act.
    std::vector<GeneRecord> genes;
    AddGenes(genes, 1, 60, 0.0);
    AddGenes(genes, 1, 75, -0.001);
    AddGenes(genes, 1, 80, 0.5);
    EXPECT_EQ(Lengths(ZIndexDecision(genes, 30)), (std::vector<std::uint64_t>{60, 80}));
    EXPECT_EQ(Lengths(ZIndexDecision(genes, 70)), (std::vector<std::uint64_t>{80}));
    EXPECT_TRUE(ZIndexDecision(genes, 81).empty());
    EXPECT_TRUE(ZIndexDecision({}, 90).empty());
}

}  // namespace vaskel::bacterial
