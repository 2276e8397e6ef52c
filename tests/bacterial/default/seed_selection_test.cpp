/*
 * Tests the steps that pick seed genes from the open reading frames. ChooseSeedPath decides
 * between two ways from GC content and ORF spacing; seedDistance keeps the ORFs whose nine
 * features, rearranged by FrameRelation, lie near a coding centroid, and OverlapCheck marks the
 * ORFs that overlap none. Limits are probed with values exactly on them and just beside them,
 * since equality decides the outcome.
 */
#include "bacterial/default/seed_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scan/phase_features.h"
#include "seq/strands.h"
#include "records.h"

namespace vaskel::bacterial {

namespace {


TEST(ChooseSeedPath, DenseOnlyForGcRichGenomesCrowdedWithLongOrfs) {
    struct Case { double gc, spacing; SeedPath path; double threshold; };
    // The spacing limit of 800 is inclusive. GC from 0.66 gives threshold 0.31, from 0.58 up to
    // there 0.255, and below 0.58 the path is Isolation even at a spacing of 100.
    const Case cases[] = {{0.70, 700, SeedPath::Dense, 0.31},  {0.70, 900, SeedPath::Isolation, 0},
                          {0.66, 800, SeedPath::Dense, 0.31},  {0.58, 800, SeedPath::Dense, 0.255},
                          {0.6599, 800, SeedPath::Dense, 0.255}, {0.5799, 800, SeedPath::Isolation, 0},
                          {0.66, 800.5, SeedPath::Isolation, 0}, {0.40, 100, SeedPath::Isolation, 0}};
    for (const Case& c : cases) {
        const SeedPathChoice choice = ChooseSeedPath(c.gc, c.spacing);
        EXPECT_EQ(choice.path, c.path) << c.gc << " " << c.spacing;
        if (c.path == SeedPath::Dense) {
            EXPECT_EQ(choice.shadowThreshold, c.threshold);
        }
    }
}

TEST(FrameRelation, RearrangesAndPrimesTheBlocks) {
    // Each block of three holds x, y and z for one codon position. Even types rotate the blocks;
    // odd types reorder them for the opposite strand and negate x and y, since complementing swaps
    // a with t and c with g, which leaves z unchanged.
    const double v[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    using A = std::array<double, 9>;
    EXPECT_EQ(FrameRelation(v, 0), (A{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(FrameRelation(v, 1), (A{-7, -8, 9, -4, -5, 6, -1, -2, 3}));
    EXPECT_EQ(FrameRelation(v, 2), (A{4, 5, 6, 7, 8, 9, 1, 2, 3}));
    EXPECT_EQ(FrameRelation(v, 3), (A{-1, -2, 3, -7, -8, 9, -4, -5, 6}));
    EXPECT_EQ(FrameRelation(v, 4), (A{7, 8, 9, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FrameRelation(v, 5), (A{-4, -5, 6, -1, -2, 3, -7, -8, 9}));
}

TEST(FrameRelation, ShiftedReadingsMatchUpToTheLengthNormalisation) {
    std::mt19937 rng(5);
    std::string s(3000, 'a');
    for (char& c : s) c = "acgt"[rng() % 4];
    const std::string crick = CrickStrand(s);
    double v[9], shifted[9];
    XyzValue9(s.data(), s.size(), v);
    struct Case { int type; std::string reading; };
    // Dropping one base makes the old second codon position the first, as type 2 does; the Crick
    // readings do the same for types 5 and 3. The one or two lost bases alter the counts slightly,
    // hence the wide tolerance.
    const Case cases[] = {{2, s.substr(1)}, {4, s.substr(2)}, {5, crick.substr(1)}, {3, crick.substr(2)}};
    for (const Case& c : cases) {
        XyzValue9(c.reading.data(), c.reading.size(), shifted);
        const auto w = FrameRelation(v, c.type);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(w[i], shifted[i], 2e-3) << c.type << " " << i;
    }
    // Nothing is dropped here and 3000 is a multiple of 3, so just rounding may differ.
    XyzValue9(crick.data(), crick.size(), shifted);
    const auto w = FrameRelation(v, 1);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(w[i], shifted[i], 1e-12) << i;
}

TEST(SeedDistance, ADistanceEqualToTheThresholdIsNotSelected) {
    const std::string watson = "atgaaacccgggtttaaatgctag";
    const std::string crick = CrickStrand(watson);
    const std::vector<GeneRecord> orfs = {SeedOrf(1, 18)};
    double v[9];
    XyzValue9(watson.data(), 18, v);
    const auto centroid = CodingCentroid(0.5);
    const auto w = FrameRelation(v, 0);
    // Recomputes the distance so that the threshold can equal it exactly; the next double above it
    // must then let the ORF in.
    double sum = 0;
    for (int i = 0; i < 9; ++i) sum += (w[i] - centroid[i]) * (w[i] - centroid[i]);
    const double d = std::sqrt(sum);
    EXPECT_TRUE(seedDistance(orfs, watson, crick, 0.5, 0, d).empty());
    EXPECT_EQ(seedDistance(orfs, watson, crick, 0.5, 0, std::nextafter(d, 1e9)).size(), 1u);
}

TEST(SeedDistance, RenumbersTheSelection) {
    const std::string watson = "atgaaacccgggtttaaatgctag";
    const std::string crick = CrickStrand(watson);
    std::vector<GeneRecord> orfs = {SeedOrf(1, 9), SeedOrf(4, 12), SeedOrf(7, 24, 'c')};
    // Ids from 10 upwards make it visible that the selection is numbered afresh from 1, in input
    // order.
    for (std::size_t i = 0; i < orfs.size(); ++i) orfs[i].id = 10 + i;
    const auto all = seedDistance(orfs, watson, crick, 0.5, 0, 1e9);
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, i + 1);
        EXPECT_EQ(all[i].start, orfs[i].start);
    }
}

TEST(OverlapCheck, OnlyIsolatedOrfsStayCandidates) {
    // 1..600 and 600..1200 share one position (opposite strands); 1201..1800
    // only touches the second; 2000..2600 and 2100..2200 nest.
    std::vector<GeneRecord> orfs = {SeedOrf(1, 600), SeedOrf(600, 1200, 'c'), SeedOrf(1201, 1800),
                                     SeedOrf(2000, 2600), SeedOrf(2100, 2200), SeedOrf(3000, 3600)};
    OverlapCheck(orfs);
    std::string marks;
    // g marks an ORF that is still a candidate, f one that was ruled out; both partners of an
    // overlap lose.
    for (const auto& o : orfs) marks.push_back(o.state == GeneState::SeedCandidate ? 'g' : 'f');
    EXPECT_EQ(marks, "ffgffg");
}

}  // namespace

}  // namespace vaskel::bacterial
