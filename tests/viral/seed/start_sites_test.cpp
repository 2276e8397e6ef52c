#include "viral/seed/start_sites.h"

#include <gtest/gtest.h>

#include "genomes.h"

#include <cmath>
#include <string>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "scan/phase_features.h"
#include "seq/strands.h"

namespace vaskel::viral {

namespace {

// A fixed pseudo-random string of a, c, g, t without start or stop codons in frame 0.
std::string Background(std::size_t n) {
    const char* codons[] = {"gcc", "aag", "cct", "gac", "tcc", "cga", "ggt", "acg", "cat", "tgc"};
    std::string s;
    std::uint32_t x = 12345;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += codons[(x >> 16) % 10];
    }
    s.resize(n);
    return s;
}

CodonSet Codons(int startType) {
    RunSettings settings;
    settings.startType = startType;
    return ViralCodonSet(settings);
}

TEST(XyzValue9CaseBlind, MatchesTheSharedFormOnBasesAndIgnoresCaseAndOthers) {
    const std::string s = Background(90);
    double viral[9], shared[9], upper[9];
    XyzValue9CaseBlind(s.data(), s.size(), viral);
    XyzValue9(s.data(), s.size(), shared);
    std::string up = s;
    for (char& c : up) c = char(c - 'a' + 'A');
    XyzValue9CaseBlind(up.data(), up.size(), upper);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(viral[i], shared[i]) << i;
        EXPECT_EQ(viral[i], upper[i]) << i;
    }
    double withN[9];
    XyzValue9CaseBlind("aanaac", 6, withN);  // the n counts for nothing
    EXPECT_EQ(withN[6], -1.0);
    EXPECT_EQ(withN[7], 0.0);
}

TEST(CodingZoneScore, ConstantPlusWeightedSum) {
    const double v[9] = {1, 2, 3, 0, 0, 0, 0, 0, -1};
    const double w[10] = {0.5, 0.25, 1, 9, 9, 9, 9, 9, 2, -3};
    EXPECT_EQ(CodingZoneScore(v, w), -3 + (0.5 + 0.5 + 3 - 2));
}

TEST(FindPossibleStart, OwnStartIsAlwaysTheFirstCandidate) {
    const std::string s = "atg" + Background(57) + "taa";
    const auto candidates = FindPossibleStart(s, 1, 63, Codons(3));
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].start, 1u);
    EXPECT_EQ(candidates[0].end, 63u);
    EXPECT_EQ(candidates[0].distance, 0u);
    EXPECT_EQ(candidates[0].span, 63u);
    EXPECT_EQ(candidates[0].codonPrior, 0.78);
    EXPECT_EQ(PredictRealStart(candidates), 1u);
}

TEST(FindPossibleStart, OnlyTheCodonsInUse) {
    const std::string s = "atg" + Background(9) + "gtg" + "ttg" + Background(30) + "taa";
    const auto atgOnly = FindPossibleStart(s, 1, int(s.size()), Codons(1));
    EXPECT_EQ(atgOnly.size(), 1u);
    const auto all = FindPossibleStart(s, 1, int(s.size()), Codons(3));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].start, 13u);
    EXPECT_EQ(all[1].distance, 12u);
    EXPECT_EQ(all[1].codonPrior, 0.14);
    EXPECT_EQ(all[2].start, 16u);
    EXPECT_EQ(all[2].codonPrior, 0.07);
}

TEST(FindPossibleStart, SeventyPercentBoundaryAndStopCodons) {
    // L = 30: 0.7 x 30 = 21, so the codon at offset 21 counts and the one at 24 does not.
    const std::string s = "atg" + Background(18) + "atgatgtaa";
    const auto candidates = FindPossibleStart(s, 1, 30, Codons(1));
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[1].distance, 21u);
    // An in-frame stop codon ends the search even inside the first 70 percent.
    const std::string stopped = "atg" + Background(6) + "tagatg" + Background(12) + "taa";
    EXPECT_EQ(FindPossibleStart(stopped, 1, 30, Codons(1)).size(), 1u);
    // With -m the stop codons are taa and tag only.
    RunSettings settings;
    settings.geneticCode = MycoplasmaCode();
    const std::string tga = "atg" + Background(6) + "tgaatg" + Background(12) + "taa";
    EXPECT_EQ(FindPossibleStart(tga, 1, 30, Codons(1)).size(), 1u);
    EXPECT_EQ(FindPossibleStart(tga, 1, 30, ViralCodonSet(settings)).size(), 2u);
}

TEST(FindPossibleStart, AtMostFiftyCandidates) {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "atg";
    s += "taa";
    EXPECT_EQ(FindPossibleStart(s, 1, int(s.size()), Codons(1)).size(), std::size_t(NUM_START_MAX));
}

// The features of a start codon placed at 0-based offset q of a background
// string of n bases, with a's from 13 to 7 bases before it (x and y slopes 1).
GeneStartType CandidateAt(std::size_t n, std::size_t q) {
    std::string s = Background(n);
    s.replace(q, 3, "atg");
    if (q >= 13) s.replace(q - 13, 7, "aaaaaaa");
    const auto candidates = FindPossibleStart(s, std::uint32_t(q + 1), std::uint32_t(n), Codons(1));
    EXPECT_FALSE(candidates.empty());
    return candidates.empty() ? GeneStartType{} : candidates[0];
}

TEST(FindPossibleStart, WindowsThatLeaveTheStringGiveZero) {
    const std::size_t n = 400;
    // z needs q - 36 >= 1 and q + 20 <= n - 1; x and y need q - 13 >= 1; the
    // coding windows q - 90 .. q - 1 and q .. q + 89 must both lie inside.
    const struct {
        std::size_t q;
        bool z, xy, coding;  // whether the feature is measured
    } cases[] = {
        {0, false, false, false},    {13, false, false, false}, {14, false, true, false},
        {36, false, true, false},    {37, true, true, false},   {89, true, true, false},
        {90, true, true, true},      {n - 90, true, true, true}, {n - 89, true, true, false},
        {n - 21, true, true, false}, {n - 20, false, true, false}, {n - 3, false, true, false},
    };
    for (const auto& c : cases) {
        const GeneStartType s = CandidateAt(n, c.q);
        EXPECT_EQ(s.zSlope != 0.0, c.z) << c.q;
        EXPECT_EQ(s.xSlope, c.xy ? 1.0 : 0.0) << c.q;
        EXPECT_EQ(s.ySlope, c.xy ? 1.0 : 0.0) << c.q;
        EXPECT_EQ(s.codingContrast != 0.0, c.coding) << c.q;
    }
}

TEST(FindPossibleStart, CodingContrastOfBothWindows) {
    const std::string s = Background(300);
    std::string withStart = s;
    withStart.replace(120, 3, "atg");
    const GeneStartType c = FindPossibleStart(withStart, 121, 300, Codons(1))[0];
    double up[9], down[9];
    XyzValue9CaseBlind(withStart.data() + 30, 90, up);
    XyzValue9CaseBlind(withStart.data() + 120, 90, down);
    EXPECT_EQ(c.codingContrast, -(CodingZoneScore(up, CODING_ZONE_WEIGHTS) *
                                  CodingZoneScore(down, CODING_ZONE_WEIGHTS)));
}

TEST(PredictRealStart, BestScoreAndTiesGoUpstream) {
    GeneStartType a;
    a.start = 10;
    a.distance = 0;
    a.span = 300;
    a.codonPrior = 0.78;
    GeneStartType b = a;
    b.start = 40;
    EXPECT_EQ(PredictRealStart({a, b}), 10u);  // equal scores
    b.zSlope = 0.5;
    EXPECT_EQ(PredictRealStart({a, b}), 40u);
    b.zSlope = 0.0;
    b.distance = 30;  // further away, nothing else better
    EXPECT_EQ(PredictRealStart({a, b}), 10u);
}

TEST(RelocateStarts, OnlyCandidateKeepsTheStartOnBothStrands) {
    Genome genome;
    genome.watson = Background(30) + "atg" + Background(57) + "taa" + Background(30);
    genome.crick = CrickStrand(genome.watson);
    GeneRecord d;
    d.start = 31;
    d.end = 93;
    GeneRecord c;
    c.strand = 'c';
    c.start = 31;
    c.end = 93;
    ASSERT_EQ(FindPossibleStart(genome.watson, 31, 93, Codons(3)).size(), 1u);
    std::swap(genome.watson, genome.crick);  // the same ORF read on the Crick string
    ASSERT_EQ(genome.crick.size(), 123u);    // Crick 31..93 is Watson 31..93 again
    std::vector<GeneRecord> onCrick = {c};
    RelocateStarts(onCrick, genome, Codons(3));
    EXPECT_EQ(onCrick[0].start, 31u);
    EXPECT_EQ(onCrick[0].end, 93u);
    std::swap(genome.watson, genome.crick);
    std::vector<GeneRecord> onWatson = {d};
    RelocateStarts(onWatson, genome, Codons(3));
    EXPECT_EQ(onWatson[0].start, 31u);
    EXPECT_EQ(onWatson[0].end, 93u);
}

TEST(RelocateStarts, CrickPositionsMapBack) {
    // A Crick ORF with a second ATG 30 bases downstream of its own start.
    const std::string crick = Background(120) + "atg" + Background(27) + "atg" +
                              Background(147) + "taa" + Background(120);
    Genome genome;
    genome.crick = crick;
    genome.watson = CrickStrand(crick);
    const std::uint32_t n = std::uint32_t(crick.size());
    GeneRecord gene;
    gene.strand = 'c';
    gene.start = n + 1 - 303;  // stop codon's far end
    gene.end = n + 1 - 121;    // own start codon
    const auto candidates = FindPossibleStart(crick, 121, 303, Codons(1));
    ASSERT_EQ(candidates.size(), 2u);
    std::vector<GeneRecord> genes = {gene};
    RelocateStarts(genes, genome, Codons(1));
    EXPECT_EQ(genes[0].start, gene.start);
    EXPECT_EQ(genes[0].end, n + 1 - PredictRealStart(candidates));
}

}  // namespace

}  // namespace vaskel::viral
