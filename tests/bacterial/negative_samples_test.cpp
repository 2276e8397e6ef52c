#include "negative_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "strands.h"

namespace {

RandomTable Table(std::initializer_list<std::pair<long double, long double>> pairs) {
    return RandomTable(pairs);
}

TEST(Shuffle, AllZeroTableGivesThePlainReverseComplement) {
    const RandomTable zeros(RANDOM_PAIRS, {0.0L, 0.0L});
    std::string s = "atgcccgttaa";
    Shuffle(s.data(), s.size(), zeros);
    EXPECT_EQ(s, CrickStrand("atgcccgttaa"));
}

TEST(Shuffle, KeepsTheComplementedBaseCounts) {
    RandomTable table;
    ASSERT_EQ(ReadRandomNumbers("0.1 0.9 0.5 0.25 1 0 0.33 0.66", table, 4), RandomFileStatus::Ok);
    const std::string seed = "aaaaccgtttgacgatgc";
    std::string s = seed;
    Shuffle(s.data(), s.size(), table);
    for (auto [base, complement] : {std::pair{'a', 't'}, {'c', 'g'}, {'g', 'c'}, {'t', 'a'}})
        EXPECT_EQ(std::count(s.begin(), s.end(), complement), std::count(seed.begin(), seed.end(), base));
    EXPECT_EQ(s.size(), seed.size());
}

TEST(Shuffle, FractionsPickPositionsOfTheWholeLength) {
    // 1 selects the last base and 0 the first: swap them, then reverse-complement.
    std::string s = "acgtgc";
    Shuffle(s.data(), s.size(), Table({{1.0L, 0.0L}}));
    EXPECT_EQ(s, CrickStrand("ccgtga"));
    // (L - 1) * 0.5 = 2.5 truncates to 2.
    s = "acgtgc";
    Shuffle(s.data(), s.size(), Table({{0.5L, 0.0L}}));
    EXPECT_EQ(s, CrickStrand("gcatgc"));
}

TEST(Shuffle, SeedsOfEqualLengthGetTheSamePermutation) {
    RandomTable table;
    ASSERT_EQ(ReadRandomNumbers("0.1 0.9 0.5 0.25 0.7 0.3 0.33 0.66", table, 4), RandomFileStatus::Ok);
    // Ten distinct codes whose complements are distinct: the reverse complement
    // of a shuffled probe shows where every position went.
    const std::string probe = "abcdghkmrv";
    std::string moved = probe;
    Shuffle(moved.data(), moved.size(), table);
    moved = CrickStrand(moved);
    for (std::string seed : {"acgtacgtac", "ggggaaaacc"}) {
        std::string s = seed;
        Shuffle(s.data(), s.size(), table);
        s = CrickStrand(s);
        for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], seed[probe.find(moved[i])]) << seed;
    }
}

TEST(ReadRandomNumbers, RefusesShortFilesAndFractionsOutsideTheUnitRange) {
    RandomTable table;
    EXPECT_EQ(ReadRandomNumbers("0.5 0.5 0.5", table, 2), RandomFileStatus::Invalid);
    EXPECT_EQ(ReadRandomNumbers("0.5 0.5 1.5 0.5", table, 2), RandomFileStatus::Invalid);
    EXPECT_EQ(ReadRandomNumbers("0.5 -0.1 0.5 0.5", table, 2), RandomFileStatus::Invalid);
    EXPECT_EQ(ReadRandomNumbers("0.5 nan 0.5 0.5", table, 2), RandomFileStatus::Invalid);
    EXPECT_EQ(ReadRandomNumbers("0.5\n0.25\n\n0 1 extra", table, 2), RandomFileStatus::Ok);
    EXPECT_EQ(table[1].second, 1.0L);
}

}  // namespace

namespace {

TEST(Shuffle, TruncatesProductsJustBelowAnInteger) {
    // (L - 1) * f just below 3 in extended precision must pick index 2, not 3.
    const long double f = std::nextafter(3.0L, 0.0L) / 5.0L;
    ASSERT_LT(5.0L * f, 3.0L);
    std::string s = "acgtgc";
    Shuffle(s.data(), s.size(), RandomTable{{f, 0.0L}});
    EXPECT_EQ(s, CrickStrand("gcatgc"));
}

}  // namespace
