/*
 * Covers the scoring chain of the viral gene finder. XyzValue turns a sequence into a vector of
 * base and pair variables, and a seed sequence, either the longest ORF or one from a seed file,
 * supplies the reference vector. VzScore rates a sequence by its squared distance to that
 * reference, ScoreOrfs does so for six reading frames of each ORF, and SelectCandidates keeps ORFs
 * whose own frame does best. ScoreCodingPotential ties the steps together, and a seed that fails
 * its test ends them without genes.
 */
#include "viral/seed/vz_score.h"

#include <gtest/gtest.h>

#include "genomes.h"

#include <string>
#include <vector>

#include "seq/strands.h"
#include "records.h"

namespace vaskel::viral {

namespace {

VariableVector Variables(const std::string& s) {
    VariableVector v;
    XyzValue(s.data(), s.size(), v.v);
    return v;
}


TEST(XyzValue, SingleBaseAndPairVariables) {
    const VariableVector v = Variables("aaggtc");
    // Each phase has three entries: a or g against c or t, a or c against g or t, a or t against g
    // or c. Phase 0 holds a and g, which agree only in the first, hence 1, 0, 0.
    double expected[VARIABLE_NUMBER] = {1, 0, 0, 0, 0, 1, 0, 0, -1};
    // Phase 0 pairs aa and gt, phase 1 ag and tc, phase 2 gg.
    const int pairs[][4] = {{9, 1, 1, 1},   {12, -1, -1, 1}, {21, 1, -1, -1},
                            {30, -1, 1, -1}, {36, 1, -1, -1}};
    // Pair entries start at 9 and take 12 per phase, 3 per first base, with g second and t fourth.
    // So tc in phase 1 lands at 9 + 12 + 9 = 30, and its second base c gives -1, 1, -1.
    for (const auto& p : pairs)
        for (int i = 0; i < 3; ++i) expected[p[0] + i] = p[1 + i];
    for (int i = 0; i < VARIABLE_NUMBER; ++i) EXPECT_EQ(v.v[i], expected[i]) << i;
}

TEST(XyzValue, CaseDoesNotMatter) {
    const VariableVector lower = Variables("atggcgtaacgattgca");
    const VariableVector upper = Variables("ATGGCGTAACGATTGCA");
    for (int i = 0; i < VARIABLE_NUMBER; ++i) EXPECT_EQ(lower.v[i], upper.v[i]) << i;
}

TEST(XyzValue, AnNCountsForNoSingleBaseButAsCInPairs) {
    const VariableVector withN = Variables("aangtc");
    const VariableVector withC = Variables("aacgtc");
    // Phase 2 holds n and c: only the c counts, while c and c count in the other.
    EXPECT_EQ(withN.v[6], -1.0);
    // The n still counts in the length: one c among two places gives 2 * 1/2 - 1 = 0, where two
    // would give 1.
    EXPECT_EQ(withN.v[7], 0.0);
    EXPECT_EQ(withN.v[8], -1.0);
    EXPECT_EQ(withC.v[7], 1.0);
    for (int i = 9; i < VARIABLE_NUMBER; ++i) EXPECT_EQ(withN.v[i], withC.v[i]) << i;
}

TEST(XyzValue, DividesByAThirdOfTheWholeLength) {
    const VariableVector v = Variables("aaaaaaa");  // 7 bases: phase 0 holds 3 of 7/3
    // Phase 0 gives 2 * 9/7 - 1 = 11/7, so a length that is not a multiple of 3 can push a
    // variable above 1.
    EXPECT_DOUBLE_EQ(v.v[0], 2 * (3 / (7 / 3.0)) - 1);
    EXPECT_DOUBLE_EQ(v.v[3], 2 * (2 / (7 / 3.0)) - 1);
}

TEST(PickSeedORF, LongestAndFirstOfEquals) {
    // The lengths are 300, 600, 600 and 300. The tie goes to the earlier record, so the order of
    // the list matters.
    const std::vector<GeneRecord> orfs = {ViralOrf(1, 300), ViralOrf(10, 609, 'c'), ViralOrf(20, 619), ViralOrf(30, 329)};
    std::uint64_t length = 0;
    const GeneRecord seed = PickSeedORF(orfs, length);
    EXPECT_EQ(length, 600u);
    EXPECT_EQ(seed.start, 10u);
    EXPECT_EQ(seed.end, 609u);
    EXPECT_EQ(seed.strand, 'c');
    EXPECT_EQ(seed.vz[0], 0.0);
}

TEST(SeedTest, LengthBands) {
    const struct {
        std::uint64_t length;
        double v4;
        bool passes;
    } cases[] = {
        {100, 0.0, false}, {210, 0.0, false}, {210, -1.0, false}, {211, 0.0, true},
        {211, 0.3, true},  {211, 0.31, false}, {400, 0.31, false}, {400, 0.3, true},
        {401, 0.31, true}, {401, 5.0, true},
    };
    // Up to 210 bases a seed fails whatever its variables, from 211 to 400 the difference may be
    // at most 0.3, and above 400 it no longer matters.
    for (const auto& c : cases) {
        VariableVector seed{};
        seed.v[4] = c.v4;  // v[4] - v[5] - v[6] with v[5] = v[6] = 0
        EXPECT_EQ(SeedPassesTest(seed, c.length), c.passes) << c.length << " " << c.v4;
    }
    VariableVector seed{};
    seed.v[4] = 0.2;
    seed.v[5] = -0.1;
    seed.v[6] = -0.05;  // 0.35 above 0.3 through the other two entries
    EXPECT_FALSE(SeedPassesTest(seed, 300));
}

TEST(VzScore, SameVariablesScoreOneHalf) {
    const std::string s = "atgaaacgtgcgttaggctaa";
    EXPECT_EQ(VzScore(s.data(), s.size(), Variables(s), 6.9), 0.5);
    // A squared distance of exactly maximumED scores 0.
    VariableVector seed = Variables(s);
    // A shift of 2 in one variable makes the squared distance 4, equal to the maximum passed
    // below.
    seed.v[0] += 2.0;
    EXPECT_EQ(VzScore(s.data(), s.size(), seed, 4.0), 0.0);
}

TEST(ScoreOrfs, SixFramesOfBothStrandsAndNoOrderDependence) {
    Genome genome;
    genome.watson = "ccatgaaacccgggtttaaatgcgcgattaggcatgcc";
    genome.crick = CrickStrand(genome.watson);
    const VariableVector seed = Variables("atgcgcgattaggcatgcctaa");
    std::vector<GeneRecord> orfs = {ViralOrf(3, 17), ViralOrf(20, 34, 'c')};
    ScoreOrfs(orfs, genome, seed, 6.9, 1);
    for (const GeneRecord& orf : orfs) {
        const std::string own(GeneSequence(orf, genome.watson, genome.crick));
        const std::string reverse = CrickStrand(own);
        for (int k = 0; k < 3; ++k) {
            // Entries 0 to 2 drop k bases from the front of the ORF as read on its own strand.
            // Entries 3 to 5 do the same on its reverse complement.
            EXPECT_EQ(orf.vz[k], VzScore(own.data() + k, own.size() - k, seed, 6.9));
            EXPECT_EQ(orf.vz[3 + k], VzScore(reverse.data() + k, reverse.size() - k, seed, 6.9));
        }
    }
    std::vector<GeneRecord> alone = {orfs[1]};
    // Cleared so that the own-frame comparison below cannot pass on the value copied from the
    // first scoring.
    alone[0].vz[0] = 0;
    ScoreOrfs(alone, genome, seed, 6.9, 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(alone[0].vz[k], orfs[1].vz[k]);
}

TEST(SelectCandidates, OwnFrameMustLeadAndReachTheMinimum) {
    std::vector<GeneRecord> orfs(5);
    const double scores[5][6] = {
        {0.3, 0.1, 0.1, 0.1, 0.1, 0.1},  // kept
        {0.3, 0.1, 0.1, 0.1, 0.1, 0.3},  // tie passes
        {0.3, 0.1, 0.1, 0.31, 0.1, 0.1}, // another frame closer
        {-0.01, -0.5, -0.5, -0.5, -0.5, -0.5},  // below minimumVZ 0
        {0.0, -0.1, -0.1, -0.1, -0.1, -0.1},    // exactly the minimum
    };
    for (int i = 0; i < 5; ++i) {
        orfs[i].id = i + 1;
        for (int k = 0; k < 6; ++k) orfs[i].vz[k] = scores[i][k];
    }
    std::vector<GeneRecord> kept = SelectCandidates(orfs, 0.0);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].id, 1);
    EXPECT_EQ(kept[1].id, 2);
    EXPECT_EQ(kept[2].id, 5);
    // The minimum is inclusive here too: the first two ORFs score exactly 0.3, and the third fails
    // because of its frame, not its score.
    EXPECT_EQ(SelectCandidates(orfs, 0.3).size(), 2u);
}

TEST(ScoreCodingPotential, SeedFileReplacesTheLongestOrf) {
    Genome genome;
    genome.watson = std::string(3, 'c') + "atg" + std::string(600, 'c') + "taa";
    genome.crick = CrickStrand(genome.watson);
    std::vector<GeneRecord> orfs = {ViralOrf(4, 609)};
    RunSettings settings;
    // Without seedFromFile the seed text is not needed, so it is left empty. The only ORF is its
    // own seed, at distance zero.
    std::vector<GeneRecord> candidates;
    // The genome's own 606-base seed passes the test and scores itself 0.5.
    EXPECT_EQ(ScoreCodingPotential(orfs, genome, settings, "", candidates), SeedOutcome::Scored);
    EXPECT_EQ(orfs[0].vz[0], 0.5);
    // A seed file of 210 bases fails it whatever the genome holds.
    settings.seedFromFile = true;
    EXPECT_EQ(ScoreCodingPotential(orfs, genome, settings, ">s\n" + std::string(210, 'a'), candidates),
              SeedOutcome::NoGenes);
    // More than 10000 non-standard letters end the run.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScoreCodingPotential(orfs, genome, settings, std::string(10001, 'x') + std::string(10001, 'a'), candidates),
              SeedOutcome::Refused);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "!!! Note: there are two many non-standard DNA bases in the analyzed genome.\n");
}

}  // namespace

}  // namespace vaskel::viral
