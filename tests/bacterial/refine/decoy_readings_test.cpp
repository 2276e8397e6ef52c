#include "bacterial/refine/decoy_readings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "genomes.h"

namespace vaskel::bacterial {

namespace {

GeneRecord GeneAt(std::uint64_t start, std::uint64_t end, char strand = 'd') {
    GeneRecord g;
    g.start = start;
    g.end = end;
    g.strand = strand;
    return g;
}

// Bases drawn from weights of a, c, g, t.
std::string Bases(std::mt19937& rng, std::size_t n, const std::vector<double>& weights) {
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "acgt"[pick(rng)];
    return s;
}

double Share(const std::string& s, char base) {
    return double(std::count(s.begin(), s.end(), base)) / double(s.size());
}

TEST(DecoyReadings, OneReadingPerStrandOfEachFreeStretchStopFreeInFrameLongestFirst) {
    std::mt19937 rng(5);
    // gene 1-600, free 601-1200 (AT-rich), gene 1201-1800, free 1801-1900, gene 1901-2400
    const std::string bases = Bases(rng, 600, {1, 1, 1, 1}) + Bases(rng, 600, {4, 1, 1, 4}) +
                              Bases(rng, 600, {1, 1, 1, 1}) + Bases(rng, 100, {1, 1, 1, 1}) +
                              Bases(rng, 500, {1, 1, 1, 1});
    const Genome genome = GenomeOf(bases);
    const std::vector<GeneRecord> genes = {GeneAt(1, 600), GeneAt(1201, 1800, 'c'), GeneAt(1901, 2400)};
    const std::vector<std::string> decoys = DecoyReadings(genome, genes, BacterialCode(), 93);
    ASSERT_EQ(decoys.size(), 4u);
    EXPECT_EQ(decoys[0].size(), 600u);
    EXPECT_EQ(decoys[1].size(), 600u);
    EXPECT_EQ(decoys[2].size(), 99u);  // 100 bases, whole codons
    EXPECT_EQ(decoys[3].size(), 99u);
    for (const std::string& d : decoys)
        for (std::size_t c = 0; c + 3 <= d.size(); c += 3) EXPECT_FALSE(IsStopCodon(d.data() + c, BacterialCode())) << d.substr(c, 3);
    // The composition of the AT-rich stretch, on both strands (complementary: a <-> t).
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(Share(decoys[i], 'a') + Share(decoys[i], 't'), 0.65) << i;
        EXPECT_NE(decoys[i], genome.watson.substr(600, 600));
    }
    // The same decoys on another call.
    EXPECT_EQ(DecoyReadings(genome, genes, BacterialCode(), 93), decoys);
}

TEST(DecoyReadings, NoneWhereGenesLeaveNoStretchLongEnoughOrAcrossAGap) {
    std::mt19937 rng(7);
    const std::string a = Bases(rng, 400, {1, 1, 1, 1}), b = Bases(rng, 400, {1, 1, 1, 1});
    // Two records: no stretch spans the record boundary.
    const Genome two = GenomeOf(">one\n" + a + "\n>two\n" + b + "\n");
    const std::vector<GeneRecord> covering = {GeneAt(1, 350), GeneAt(451, 800, 'c')};
    EXPECT_TRUE(DecoyReadings(two, covering, BacterialCode(), 93).empty());
    // A whole genome without genes is one stretch per record.
    EXPECT_EQ(DecoyReadings(two, {}, BacterialCode(), 93).size(), 4u);
}

}  // namespace

}  // namespace vaskel::bacterial
