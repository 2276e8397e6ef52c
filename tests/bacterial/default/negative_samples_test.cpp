/*
 * Pins down the shuffle that turns a seed gene into a negative sample. A table of fraction pairs
 * is built by hand or parsed from text; Shuffle then swaps, in place, the two positions each pair
 * selects for the string's length and leaves the reverse complement of the result. Expected values
 * are therefore CrickStrand of the swapped bases, written out or produced by a plain reference
 * loop. The last test checks that the batch route through BuildSeedMatrices gives the same
 * features as shuffling the seeds one by one.
 */
#include "bacterial/default/negative_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "scan/phase_features.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

RandomTable Table(std::initializer_list<std::pair<long double, long double>> pairs) {
    RandomTable table;
    for (auto [first, second] : pairs) table.push_back({MakeFraction(first), MakeFraction(second)});
    return table;
}

// Each zero pair swaps position 0 with itself, so the reverse complement is the one change left.
TEST(Shuffle, AllZeroTableGivesThePlainReverseComplement) {
    const RandomTable zeros(RANDOM_PAIRS);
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
    // Swaps keep the counts and complementing renames them: the seed's count of a must come back
    // as the count of t.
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
    // Position 2 holds g; rounding up to 3 would bring t to the front and give tcgagc.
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
    // A second reverse complement undoes the one in Shuffle, so moved[i] names the probe letter,
    // and hence the source position, that landed at i.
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
    // NaN compares false with both bounds, so a check that looks for values below 0 or above 1
    // would let it through.
    EXPECT_EQ(ReadRandomNumbers("0.5 nan 0.5 0.5", table, 2), RandomFileStatus::Invalid);
    // Line breaks and blank lines separate numbers like spaces do, both bounds are accepted, and
    // text after the fourth number does no harm.
    EXPECT_EQ(ReadRandomNumbers("0.5\n0.25\n\n0 1 extra", table, 2), RandomFileStatus::Ok);
    EXPECT_EQ(table[1].second.value, 1.0L);
}

}  // namespace

namespace {

TEST(Shuffle, TruncatesProductsJustBelowAnInteger) {
    // (L - 1) * f just below 3 in extended precision must pick index 2, not 3.
    const long double f = std::nextafter(3.0L, 0.0L) / 5.0L;
    // Guards the premise: the division must not round the product back up to 3. Narrowed to
    // double, the product would become 3 and select t instead of g.
    ASSERT_LT(5.0L * f, 3.0L);
    std::string s = "acgtgc";
    Shuffle(s.data(), s.size(), Table({{f, 0.0L}}));
    EXPECT_EQ(s, CrickStrand("gcatgc"));
}

}  // namespace

namespace {

// The swaps as written: every index the truncated extended-precision product.
void ReferenceShuffle(std::string& s, const RandomTable& table) {
    // The string must not be empty, as size() - 1 would wrap.
    const long double last = static_cast<long double>(s.size() - 1);
    // Table order matters, because a later pair moves bases that earlier pairs have already
    // placed.
    for (const auto& [first, second] : table)
        std::swap(s[static_cast<std::size_t>(last * first.value)],
                  s[static_cast<std::size_t>(last * second.value)]);
    s = CrickStrand(s);
}

TEST(Shuffle, EqualsTheExtendedPrecisionSwapsForManyLengths) {
    std::string text;
    // Each round adds one pair, a six-decimal fraction below 1 and the constant 0.5; i = 1 gives
    // 7919 / 10007 = 0.791346.
    for (int i = 0; i < 2000; ++i) text += std::to_string((i * 7919 % 10007) / 10007.0) + " 0.5 ";
    text += "1 0 0.25 0.75";
    RandomTable table;
    ASSERT_EQ(ReadRandomNumbers(text, table, 1002), RandomFileStatus::Ok);
    // With 0.5 an odd length hits an index exactly (4097 gives 2048), while an even one falls on a
    // half that must be truncated (1000 gives 499.5).
    for (std::size_t length : {6u, 7u, 9u, 301u, 1000u, 4097u}) {
        std::string seed(length, 'a');
        for (std::size_t i = 0; i < length; ++i) seed[i] = "acgt"[(i * i + 3 * i) % 4];
        std::string fast = seed, reference = seed;
        Shuffle(fast.data(), fast.size(), table);
        ReferenceShuffle(reference, table);
        EXPECT_EQ(fast, reference) << length;
    }
}

}  // namespace

namespace {

TEST(BuildSeedMatrices, NegativesAreTheShuffledSeedsAtAnyThreadCount) {
    // Seeds of repeated and of distinct lengths on both strands: the matrices
    // take one permutation per length, which must give every seed's Shuffle.
    RandomTable table;
    ASSERT_EQ(ReadRandomNumbers("0.1 0.9 0.5 0.25 0.7 0.3 0.33 0.66 0.99 0.01", table, 5), RandomFileStatus::Ok);
    std::string watson;
    for (int i = 0; i < 600; ++i) watson += "acgt"[(i * 7 + i / 5) % 4];
    const std::string crick = CrickStrand(watson);
    std::vector<GeneRecord> seeds;
    // Four seeds are 90 bases long, three on 'd' and one on 'c', so they share a permutation; the
    // others have 150 and 301 bases.
    for (auto [start, end, strand] : {std::tuple{1, 90, 'd'}, {100, 189, 'd'}, {50, 199, 'c'}, {7, 96, 'c'},
                                      {200, 500, 'd'}, {301, 390, 'd'}})
        seeds.push_back(GeneRecord{.start = std::uint64_t(start), .end = std::uint64_t(end), .strand = strand});
    const SeedFeatureMatrices one = BuildSeedMatrices(seeds, watson, crick, table, 1);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::string s(GeneSequence(seeds[i], watson, crick));
        Shuffle(s.data(), s.size(), table);
        std::vector<double> expected(XYZ189_VALUES);
        XyzValue189(s.data(), s.size(), expected.data());
        // Row i of the flat matrix starts at i * XYZ189_VALUES, in the order of the seeds.
        EXPECT_EQ(std::vector<double>(one.negative.begin() + long(i * XYZ189_VALUES),
                                      one.negative.begin() + long((i + 1) * XYZ189_VALUES)),
                  expected) << "seed " << i;
    }
    // Seven threads are more than the six seeds, so some may have no work; the results must still
    // be bit for bit equal.
    for (int threads : {2, 7}) {
        const SeedFeatureMatrices many = BuildSeedMatrices(seeds, watson, crick, table, threads);
        EXPECT_EQ(many.positive, one.positive);
        EXPECT_EQ(many.negative, one.negative);
    }
}

}  // namespace

}  // namespace vaskel::bacterial
