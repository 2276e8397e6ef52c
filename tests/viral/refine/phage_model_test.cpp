/*
 * Checks the hexamer model of coding sequence, from the index of six bases to the score of a
 * stretch. CountBackground and CountGene fill the counts, BuildHexamerModel turns them into log
 * ratios, CodingSums prepares a sequence and StretchScore reads a stretch from those sums. Ratios
 * set by hand test the summing, and a trained model tests that the right frame wins.
 */
#include "viral/refine/phage_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vaskel::viral {

namespace {

TEST(HexamerIndex, ReadsBasesAsBaseFourDigits) {
    const struct { const char* bases; int index; } cases[] = {
        {"aaaaaa", 0}, {"aaaaac", 1}, {"aaaaat", 3}, {"caaaaa", 1024}, {"tttttt", 4095}, {"aanaaa", -1}};
    // The first base is the highest digit, with a, c, g, t as 0 to 3: caaaaa is 1 * 4^5 = 1024. A
    // base outside these four gives -1, which must not be used as an index.
    for (const auto& c : cases) EXPECT_EQ(HexamerIndex(c.bases), c.index) << c.bases;
}

TEST(StretchScore, SumsTheHexamersOfTheStretchButItsLastCodon) {
    HexamerModel model;
    for (int h = 0; h < HEXAMER_COUNT; ++h) model.logRatio[h] = 0.001 * h - 1.0;
    const std::string s = "acgttgcaatgcgtacgatgcatgacgtagcta";
    const std::vector<double> sums = CodingSums(s, model);
    for (std::uint64_t begin = 0; begin < 6; ++begin)
        for (std::uint64_t end = begin + 6; end <= s.size(); end += 3) {
            double direct = 0.0;
            // The hexamers start at each codon and reach into the next one, so the last codon
            // starts none: a stretch of 6 bases has one term.
            for (std::uint64_t p = begin; p + 3 < end; p += 3) direct += model.logRatio[HexamerIndex(s.data() + p)];
            EXPECT_NEAR(StretchScore(sums, begin, end), direct, 1e-12) << begin << " " << end;
        }
}

// A gene-like sequence: codons drawn from a small biased set.
std::string CodonString(std::mt19937& rng, std::size_t codons) {
    const char* usage[] = {"gcg", "aaa", "ctg", "gaa", "atg", "cgt", "ggc", "acc"};
    std::string s;
    for (std::size_t i = 0; i < codons; ++i) s += usage[rng() % 8];
    return s;
}

TEST(BuildHexamerModel, ScoresTheTrainedFrameAboveTheOthers) {
    std::mt19937 rng(3);
    // Both come from one generator in this order, so the test gene has the same codon usage but is
    // not the training sequence.
    const std::string train = CodonString(rng, 3000), test = CodonString(rng, 300);
    HexamerCounts counts;
    CountBackground(train, counts);
    CountGene(train, 0, train.size(), counts);
    const HexamerModel model = BuildHexamerModel(counts);
    const std::vector<double> sums = CodingSums(test, model);
    const double own = StretchScore(sums, 0, 891);
    EXPECT_GT(own, 0.0);
    EXPECT_GT(own, StretchScore(sums, 1, 892));
    EXPECT_GT(own, StretchScore(sums, 2, 893));
}

}  // namespace

}  // namespace vaskel::viral
