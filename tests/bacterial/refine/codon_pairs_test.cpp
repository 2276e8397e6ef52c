#include "bacterial/refine/codon_pairs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vaskel::bacterial {

namespace {

// A model whose every hexamer has a ratio of its own, none a round number.
CodonPairModel UnevenModel() {
    CodonPairModel model;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> ratio(-2.0, 2.0);
    for (double& r : model.logRatio) r = ratio(random);
    return model;
}

std::string RandomBases(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(length, 'a');
    for (char& c : s) c = "acgt"[random() % 4];
    return s;
}

TEST(CodonPairTotal, IsTheLastRunningSumBitForBit) {
    const CodonPairModel model = UnevenModel();
    for (std::size_t length : {0, 2, 3, 5, 6, 7, 300, 901}) {
        std::string orf = RandomBases(length, unsigned(length));
        if (length > 100) orf[40] = 'n';  // the two pairs around it count 0
        EXPECT_EQ(CodonPairTotal(model, orf), CodonPairSums(model, orf).back()) << length;
    }
}

TEST(CodonPairTotal, AddsThePairsOfConsecutiveCodons) {
    CodonPairModel model;
    model.logRatio[0] = 1.5;              // aaaaaa
    model.logRatio[0 * 64 + 63] = -0.25;  // aaa ttt
    model.logRatio[63 * 64 + 0] = 4.0;    // ttt aaa
    EXPECT_EQ(CodonPairTotal(model, "aaaaaattt"), 1.5 - 0.25);
    EXPECT_EQ(CodonPairTotal(model, "tttaaaaa"), 4.0);   // the last two bases make no codon
    EXPECT_EQ(CodonPairTotal(model, "aaanaattt"), 0.0);  // neither pair is all bases
}

}  // namespace

}  // namespace vaskel::bacterial
