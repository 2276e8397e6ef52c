/*
 * Tests how the start codon of a gene is moved, from single steps to the whole stage. FindStart
 * collects candidate starts around the annotated one, the slope and coding features describe them,
 * and FindMax marks the best by a linear score. CheckSpecial first sorts out genes unfit for this.
 * The later tests train a discriminant on seeds of a random genome and apply it to genes, checking
 * frame, start codons, failure and thread count. Positions are 1-based on the strand being read,
 * so a 'c' gene has to be converted from its Watson coordinates.
 */
#include "bacterial/default/start_relocation.h"

#include <gtest/gtest.h>

#include "genomes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "scan/phase_features.h"
#include "bacterial/default/start_candidates.h"
#include "bacterial/default/start_constants.h"
#include "bacterial/default/start_scoring.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

const CodonSet DEFAULT_CODONS{{"atg", "gtg", "ttg"}, {"taa", "tag", "tga"}};
// Three blanks keep the third stop entry in place but can't match a codon, so tga is read through.
const CodonSet MYCOPLASMA_CODONS{{"atg", "gtg", "ttg"}, {"taa", "tag", "   "}};
// Zero weights, for tests that look at which candidates are found and not at their coding
// contrast.
const double NO_CODING[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// A coding-zone discriminant of the 9 single-base features.
const double CODING[10] = {0.5574653,  0.06223442, -0.3839648, -0.1412055, -0.01868142,
                           0.5791809,  -0.1238151, -0.3687029, -0.07857072, -0.1573105};

// A strand of 'c' (no start or stop codon in any frame) with codons placed at 1-based positions.
std::string Strand(std::size_t length, const std::vector<std::pair<std::uint64_t, const char*>>& codons) {
    std::string s(length, 'c');
    // Placement follows the list, so a later codon overwrites an earlier one where they overlap.
    for (const auto& [position, codon] : codons) s.replace(position - 1, 3, codon);
    return s;
}

StartList Find(const std::string& s, std::uint64_t start, std::uint64_t end,
               const CodonSet& codons = DEFAULT_CODONS) {
    // The returned list holds the given start first, whatever else is found.
    return FindStart(s, start, end, DOWNSTREAM_RATIO, MAX_START_CANDIDATES, codons, NO_CODING);
}

std::vector<std::uint64_t> Starts(const StartList& list) {
    std::vector<std::uint64_t> starts;
    for (const auto& c : list) starts.push_back(c.start);
    return starts;
}

TEST(FindStart, StopBeforeAnyOtherStartLeavesNoUpstreamCandidate) {
    // Going upstream from 301 in steps of three, the scan meets taa at 298 and never reaches the
    // atg at 295.
    const std::string s = Strand(600, {{301, "atg"}, {298, "taa"}, {295, "atg"}});
    const StartList list = Find(s, 301, 600);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].start, 301u);
    EXPECT_EQ(list[0].end, 600u);
    EXPECT_EQ(list[0].distance, 0u);
    // Both ends count: 600 - 301 + 1 = 300.
    EXPECT_EQ(list[0].span, 300u);
    EXPECT_EQ(ComputeU(list[0].distance, list[0].span), 1.0);
    EXPECT_EQ(list[0].codonPrior, 0.78);
    EXPECT_EQ(list[0].mark, 'f');
}

TEST(FindStart, UpstreamCandidatesNearestFirstThenDownstream) {
    const std::string s = Strand(600, {{301, "ttg"}, {295, "gtg"}, {289, "atg"}, {283, "taa"}, {277, "atg"},
                                       {305, "atg"}, {310, "atg"}});  // 305 is out of frame
    const StartList list = Find(s, 301, 600);
    EXPECT_EQ(Starts(list), (std::vector<std::uint64_t>{301, 295, 289, 310}));
    EXPECT_EQ(list[0].codonPrior, 0.07);
    EXPECT_EQ(list[1].codonPrior, 0.14);
    for (const auto& c : list) {
        // Distances are taken from the candidate farthest upstream, here 289, not from the given
        // start: 301 has distance 12 and 289 has 0. The span is likewise shared by the list, 312
        // bases.
        EXPECT_EQ(c.distance, c.start - 289);
        EXPECT_EQ(c.span, 600u - 289 + 1);
    }
}

TEST(FindStart, BlankedStopCodonMatchesNothing) {
    // With the default codons tga at 298 ends the scan; with it blanked the atg at 295 becomes a
    // candidate.
    const std::string s = Strand(600, {{301, "atg"}, {298, "tga"}, {295, "atg"}});
    EXPECT_EQ(Find(s, 301, 600).size(), 1u);
    EXPECT_EQ(Starts(Find(s, 301, 600, MYCOPLASMA_CODONS)), (std::vector<std::uint64_t>{301, 295}));
}

TEST(FindStart, UpstreamScanEndsBeforeStrandPositionFour) {
    // From 16 the scan visits 13, 10, 7 and 4. Position 4 is the last it takes, so the atg at 1 is
    // left out.
    const std::string s = Strand(600, {{16, "atg"}, {4, "atg"}, {1, "atg"}});
    EXPECT_EQ(Starts(Find(s, 16, 600)), (std::vector<std::uint64_t>{16, 4}));
}

TEST(FindStart, NoDownstreamCandidateOnceElevenAreCollected) {
    struct Case {
        int upstream;
        std::vector<std::uint64_t> downstream;
    };
    // The limit of eleven includes the given start and holds back downstream candidates only. Nine
    // upstream ones make ten, leaving room for 304; twelve upstream ones are kept in full,
    // thirteen in all.
    for (const Case& c : {Case{12, {}}, Case{10, {}}, Case{9, {304}}, Case{8, {304, 307}}}) {
        std::vector<std::pair<std::uint64_t, const char*>> codons{
            {301, "atg"}, {304, "atg"}, {307, "atg"}, {310, "atg"}};
        for (int k = 1; k <= c.upstream; ++k) codons.push_back({301 - 3 * k, "atg"});
        const StartList list = Find(Strand(800, codons), 301, 800);
        EXPECT_EQ(list.size(), std::size_t(1 + c.upstream) + c.downstream.size()) << c.upstream;
        std::vector<std::uint64_t> downstream;
        for (const auto& candidate : list)
            if (candidate.start > 301) downstream.push_back(candidate.start);
        EXPECT_EQ(downstream, c.downstream) << c.upstream;
    }
}

TEST(FindStart, DownstreamLimit) {
    // Start 151, end 300, no upstream candidate: limit = 150 + 0.7 * 150 - 3 = 252
    // (0-based); with an upstream candidate at 148 it is 147 + 0.7 * 153 - 3 = 251.1.
    struct Case {
        std::uint64_t downstream;  // 1-based
        bool upstream;
        bool kept;
    };
    // As 0-based offsets, 253 is 252 and just meets the first limit, while 256 is beyond it. With
    // the upstream candidate, 253 exceeds 251.1 and only 250 passes.
    for (const Case& c : {Case{253, false, true}, Case{256, false, false}, Case{250, true, true},
                          Case{253, true, false}}) {
        std::vector<std::pair<std::uint64_t, const char*>> codons{{151, "atg"}, {c.downstream, "gtg"}};
        if (c.upstream) codons.push_back({148, "atg"});
        const StartList list = Find(Strand(400, codons), 151, 300);
        // Downstream candidates come last in the list, so looking at the back tells whether this
        // one was kept.
        EXPECT_EQ(list.back().start == c.downstream, c.kept) << c.downstream;
    }
}

TEST(FindStart, DownstreamScanEndsAtStop) {
    const std::string s = Strand(600, {{301, "atg"}, {307, "tag"}, {313, "atg"}});
    EXPECT_EQ(Find(s, 301, 600).size(), 1u);
}

TEST(FindStart, CodingContrastIsMinusUpTimesDown) {
    std::mt19937 random(7);
    std::string s(400, 'a');
    for (char& b : s) b = "acgt"[random() % 4];
    // A maximum of 1 is used up by the given start, so no downstream candidates are added.
    const StartList list = FindStart(s, 201, 400, DOWNSTREAM_RATIO, 1, DEFAULT_CODONS, CODING);
    double up[9], down[9];
    // Start 201 has offset 200: the upstream zone covers offsets 110 to 199 and the downstream
    // zone 200 to 289. The negated product is positive when the two zones score with opposite
    // signs.
    XyzValue9(s.data() + 110, 90, up);
    XyzValue9(s.data() + 200, 90, down);
    EXPECT_DOUBLE_EQ(list[0].codingContrast, -CodingZoneScore(up, CODING) * CodingZoneScore(down, CODING));
    // Near the strand start the upstream zone is the whole codons before the start, from offset u mod 3.
    const StartList near = FindStart(s, 51, 400, DOWNSTREAM_RATIO, 1, DEFAULT_CODONS, CODING);
    // Offset 50 leaves fewer than 90 bases upstream. 50 mod 3 = 2, so the zone starts at offset 2
    // and takes 48 bases, sixteen codons in the gene's frame.
    XyzValue9(s.data() + 2, 48, up);
    XyzValue9(s.data() + 50, 90, down);
    EXPECT_DOUBLE_EQ(near[0].codingContrast, -CodingZoneScore(up, CODING) * CodingZoneScore(down, CODING));
}

OrfStartType At(std::uint64_t start) {
    OrfStartType c;
    c.start = start;
    return c;
}

TEST(StartFeatures, WindowsOutsideTheStrandGiveSlopeZero) {
    const std::string s(200, 'a');  // every walk rises by one per base
    // The Z window runs from 36 bases before the start to 20 after it: 37 begins at position 1 and
    // 180 ends at 200. One step further on either side gives 0, not the slope of a shortened
    // window.
    StartList list{At(37), At(36), At(180), At(181)};
    SetZSlopes(list, s);
    EXPECT_NEAR(list[0].zSlope, 1.0, 1e-12);  // window from the first base of the strand
    EXPECT_EQ(list[1].zSlope, 0.0);           // from one base before it
    EXPECT_NEAR(list[2].zSlope, 1.0, 1e-12);  // to the last base
    EXPECT_EQ(list[3].zSlope, 0.0);           // one past it
    // The window starts 15 bases before the start, so 16 just fits and 15 doesn't.
    StartList xy{At(16), At(15)};
    SetWindowSlopes(xy, s, PASS2_WINDOWS[35]);  // [-15, -3]
    EXPECT_NEAR(xy[0].xSlope, 1.0, 1e-12);
    EXPECT_NEAR(xy[0].ySlope, 1.0, 1e-12);
    EXPECT_EQ(xy[1].xSlope, 0.0);
    EXPECT_EQ(xy[1].ySlope, 0.0);
}

TEST(FindMax, TiesGoToTheLaterCandidate) {
    const double coefficients[7] = {1, 1, 1, 1, 1, 1, 0.5};
    StartList list{At(300), At(297), At(303)};
    // The position weight divides by the span, so it must not be zero; distance 0 gives weight 1.
    for (auto& c : list) c.span = 10;
    // The return value is not an index: it is 1 here although the winner is at index 2. In these
    // tests it is 0 when the first entry, the given start, wins and 1 when another one does. The
    // winner itself is found by its mark.
    EXPECT_EQ(FindMax(list, coefficients, 6), 1u);
    EXPECT_EQ(list[0].mark, 'f');
    EXPECT_EQ(list[1].mark, 'f');
    EXPECT_EQ(list[2].mark, 't');
    EXPECT_EQ(list[0].score, 1.5);  // position weight 1 plus the constant
}

TEST(FindMax, ScoresWithTheFirstNFeaturesAndTheConstant) {
    OrfStartType own = At(300), other = At(297);
    own.xSlope = 1;
    own.codingContrast = 5;  // feature 4, not used with n = 3
    other.ySlope = 2;
    own.span = other.span = 10;
    StartList list{own, other};
    // With n = 3 the entry at index 3 is the constant: the first candidate scores 3 * 1 - 1 = 2,
    // the other 1 * 2 - 1 = 1. Reading it as a weight for the coding contrast would change the
    // result.
    const double coefficients[4] = {3, 1, 0, -1};
    EXPECT_EQ(FindMax(list, coefficients, 3), 0u);
    EXPECT_EQ(list[0].score, 2.0);
    EXPECT_EQ(list[1].score, 1.0);
    EXPECT_EQ(list[0].mark, 't');
    StartList single{own};
    EXPECT_EQ(FindMax(single, coefficients, 3), 0u);
    EXPECT_EQ(single[0].mark, 't');
}

TEST(FindMax, NotANumberNeverWins) {
    const double coefficients[2] = {1, 0};
    StartList list{At(300), At(297), At(303)};
    list[0].xSlope = 1;
    // Comparisons with NaN are false, so this candidate must neither win nor replace the best
    // score that later ones are compared with.
    list[1].xSlope = std::numeric_limits<double>::quiet_NaN();
    list[2].xSlope = 0.5;
    EXPECT_EQ(FindMax(list, coefficients, 1), 0u);
    EXPECT_EQ(list[0].mark, 't');
    list[2].xSlope = 1;  // an equal score after the NaN still wins
    // The last candidate now ties with the first at score 1, and the later of the two wins.
    EXPECT_EQ(FindMax(list, coefficients, 1), 1u);
    EXPECT_EQ(list[1].mark, 'f');
    EXPECT_EQ(list[2].mark, 't');
}

TEST(ComputeU, PositionWeight) {
    EXPECT_EQ(ComputeU(0, 300), 1.0);
    EXPECT_DOUBLE_EQ(ComputeU(30, 300), std::exp(-0.1));
}

// Genes on a strand of 1000 bases; a 'c' gene's start codon is at its Watson end.
GeneType Gene(std::uint64_t start, std::uint64_t end, char strand = 'd') {
    static std::uint64_t number = 0;
    GeneType g;
    // Indexes start at 1, since CheckSpecial uses activeIndex 0 to mark an excluded gene.
    g.sourceIndex = g.activeIndex = ++number;
    g.start = start;
    g.end = end;
    g.strand = strand;
    return g;
}

// Limits apply on the gene's own strand. A 'c' gene ending at 901 starts at 1001 - 901 = 100 on
// the Crick strand and is excluded, while one ending at 900 starts at 101 and passes. Likewise a
// Watson start of 99 means a strand end of 902.
TEST(CheckSpecial, NearTheStrandEnds) {
    const std::string watson(1000, 'c');
    const std::string crick = CrickStrand(watson);
    struct Case {
        GeneType gene;
        bool eligible;
    };
    // Strand start at most 100, or strand end after 1000 - 99 = 901, is excluded.
    const std::vector<Case> cases{{Gene(100, 700), false},      {Gene(101, 700), true},
                                  {Gene(300, 901), true},       {Gene(300, 902), false},
                                  {Gene(300, 901, 'c'), false}, {Gene(300, 900, 'c'), true},
                                  {Gene(99, 600, 'c'), false},  {Gene(100, 600, 'c'), true}};
    for (const Case& c : cases) {
        std::vector<GeneType> genes{c.gene};
        // The nines show that the counters are reset by the call and not added to.
        std::array<std::uint64_t, 3> excluded{9, 9, 9};
        // Only the second check, on the strand ends, is switched on; the strand of 'c' has no
        // start codons, so the first would exclude each gene.
        EXPECT_EQ(CheckSpecial(watson, crick, genes, {0, 1, 0}, excluded), c.eligible ? 1u : 0u)
            << c.gene.start << " " << c.gene.end << c.gene.strand;
        EXPECT_EQ(excluded, (std::array<std::uint64_t, 3>{0, c.eligible ? 0u : 1u, 0}));
    }
}

TEST(CheckSpecial, StartCodonAndLengthChecks) {
    std::string watson(2000, 'c');
    watson.replace(200, 3, "gtg");  // 'd' gene at 201
    watson.replace(1497, 3, "cat"); // 'c' gene ending at 1500 (atg on the Crick strand)
    const std::string crick = CrickStrand(watson);
    struct Case {
        GeneType gene;
        std::array<std::uint64_t, 3> excluded;
    };
    // The counters stand for start codon, strand ends and length, in that order. Lengths from 501
    // to 799 pass. For a 'c' gene the start codon is read backwards from its Watson end, so moving
    // the end from 1500 to 1501 misses the atg.
    const std::vector<Case> cases{{Gene(201, 700), {0, 0, 1}},        // 500 bases
                                  {Gene(201, 701), {0, 0, 0}},        // 501
                                  {Gene(201, 999), {0, 0, 0}},        // 799
                                  {Gene(201, 1000), {0, 0, 1}},       // 800
                                  {Gene(202, 800), {1, 0, 0}},        // no start codon
                                  {Gene(800, 1500, 'c'), {0, 0, 0}},  // 701, Crick atg
                                  {Gene(800, 1501, 'c'), {1, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<GeneType> genes{c.gene};
        std::array<std::uint64_t, 3> excluded{};
        CheckSpecial(watson, crick, genes, {1, 1, 1}, excluded);
        EXPECT_EQ(excluded, c.excluded) << c.gene.start << " " << c.gene.end;
    }
}

TEST(CheckSpecial, EligibleGenesMoveToTheFront) {
    const std::string watson(1000, 'c');
    const std::string crick = CrickStrand(watson);
    // Genes starting at 50, 60 and 70 are too near the strand start. The one at 50 trades places
    // with 220; 60 then has no eligible gene behind it and stays.
    std::vector<GeneType> genes{Gene(200, 500), Gene(50, 500), Gene(210, 500), Gene(60, 500), Gene(220, 500),
                                Gene(70, 500)};
    std::array<std::uint64_t, 3> excluded{};
    // The returned count tells how many genes at the front may be used.
    ASSERT_EQ(CheckSpecial(watson, crick, genes, {0, 1, 0}, excluded), 3u);
    // Each excluded gene changes places with the last eligible gene behind it.
    std::vector<std::uint64_t> starts;
    for (const auto& g : genes) starts.push_back(g.start);
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{200, 220, 210, 60, 50, 70}));
    EXPECT_EQ(excluded[1], 3u);
    EXPECT_EQ(genes[3].activeIndex, 0u);
}

TEST(RelocateStartCodons, LengthCheckFromFourHundredAndOneSeeds) {
    // The start codon and strand end checks are on at both sizes; only the length check depends on
    // the number of seeds.
    EXPECT_EQ(SeedEligibilityChecks(400), (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(SeedEligibilityChecks(401), (std::array<int, 3>{1, 1, 1}));
}

// A random genome with seed genes of 600 bases on both strands, each opening with a start codon.
struct Genome {
    std::string watson, crick;
    std::vector<GeneRecord> seeds;
};

Genome RandomGenome(std::size_t seedCount, unsigned randomSeed = 11) {
    Genome g;
    std::mt19937 random(randomSeed);
    // Genes begin every 700 bases from 501 and take 600, leaving gaps of 100. The last one ends
    // 600 bases before the end of the strand, so no seed is too close to either end.
    const std::size_t length = 1000 + seedCount * 700;
    g.watson.resize(length);
    for (char& b : g.watson) b = "acgt"[random() % 4];
    const char* starts[] = {"atg", "gtg", "ttg"};
    // The same start codons as reverse complements, because a 'c' gene is written into the Watson
    // strand.
    const char* reversed[] = {"cat", "cac", "caa"};
    for (std::size_t i = 0; i < seedCount; ++i) {
        GeneRecord seed;
        seed.start = 501 + i * 700;
        seed.end = seed.start + 599;
        // Strands alternate while codons rotate by three, so six seeds cover each pairing of
        // strand and start codon.
        seed.strand = i % 2 ? 'c' : 'd';
        if (seed.strand == 'd')
            g.watson.replace(seed.start - 1, 3, starts[i % 3]);
        else
            g.watson.replace(seed.end - 3, 3, reversed[i % 3]);
        g.seeds.push_back(seed);
    }
    g.crick = CrickStrand(g.watson);
    return g;
}

bool StartCodonAt(std::string_view s, std::uint64_t position) {
    // The position must be at least 1. Callers convert a 'c' gene's Watson end to a Crick position
    // first, as length + 1 - end.
    const std::string_view codon = s.substr(position - 1, 3);
    return codon == "atg" || codon == "gtg" || codon == "ttg";
}

TEST(RelocateStartCodons, MovesOnlyStartsOfGenesAwayFromTheStrandEnds) {
    // More than 400 seeds, so the length check is active in training; at 600 bases the seeds pass
    // it.
    Genome g = RandomGenome(450);
    const std::uint64_t length = g.watson.size();
    std::vector<GeneRecord> genes = g.seeds;
    // Genes near the strand ends: strand start 100 (d), strand end after length - 99 (d and c).
    GeneRecord d1{0, 100, 700, 'd'}, d2{0, length - 700, length - 98, 'd'}, c1{0, 200, length - 99, 'c'},
        c2{0, 99, 600, 'c'};
    // These four go behind the seeds, so the loop below can tell them apart by index. The end of
    // c1, length - 99, is position 100 on the Crick strand.
    for (GeneRecord r : {d1, d2, c1, c2}) genes.push_back(r);
    const std::vector<GeneRecord> before = genes;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(RelocateStartCodons(g.seeds, genes, GenomeOf(g.watson), CODING, DEFAULT_CODONS, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the driver prints the progress line
    std::size_t moved = 0;
    for (std::size_t i = 0; i < genes.size(); ++i) {
        const GeneRecord &old = before[i], &now = genes[i];
        // Genes near the ends must come back unchanged in both coordinates.
        if (i >= g.seeds.size()) {
            EXPECT_EQ(now.start, old.start);
            EXPECT_EQ(now.end, old.end);
            continue;
        }
        if (old.strand == 'd') {
            EXPECT_EQ(now.end, old.end);
            // The casts matter: a start moved from 501 to 495 differs by -6, which leaves 0,
            // whereas the unsigned difference would wrap to 2^64 - 6 and leave 1.
            EXPECT_EQ((std::int64_t(now.start) - std::int64_t(old.start)) % 3, 0);
            EXPECT_TRUE(StartCodonAt(g.watson, now.start));
        } else {
            // On the Crick strand the start codon sits at the Watson end, so end moves and start
            // is fixed.
            EXPECT_EQ(now.start, old.start);
            EXPECT_EQ((std::int64_t(now.end) - std::int64_t(old.end)) % 3, 0);
            EXPECT_TRUE(StartCodonAt(g.crick, length + 1 - now.end));
        }
        moved += now.start != old.start || now.end != old.end;
    }
    // Without a moved gene the frame and codon checks above would prove nothing.
    EXPECT_GT(moved, 0u);
}

TEST(RelocateStartCodons, NoEligiblePredictedGeneChangesNothing) {
    Genome g = RandomGenome(300);
    // The first starts at 50; the second, on Crick, ends 59 bases before that strand's last base.
    // Both are excluded, yet the call still returns true, because training on the seeds succeeded.
    std::vector<GeneRecord> genes{{0, 50, 650, 'd'}, {0, 60, 660, 'c'}};
    const std::vector<GeneRecord> before = genes;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(RelocateStartCodons(g.seeds, genes, GenomeOf(g.watson), CODING, DEFAULT_CODONS, 1));
    EXPECT_TRUE(testing::internal::GetCapturedStdout().empty());
    for (std::size_t i = 0; i < genes.size(); ++i) {
        EXPECT_EQ(genes[i].start, before[i].start);
        EXPECT_EQ(genes[i].end, before[i].end);
    }
}

// --model trains nowhere: the discriminant learnt once, applied by the relocation half, moves the
// starts as the whole stage does; applied to another genome, it moves starts to start codons only.
TEST(RelocateStartCodons, TrainedDiscriminantAppliedAlone) {
    const Genome g = RandomGenome(450);
    std::vector<GeneRecord> whole = g.seeds, applied = g.seeds;
    StartDiscriminant learnt, trained;
    testing::internal::CaptureStdout();
    // The optional last argument hands out the discriminant that the whole stage trained and used.
    ASSERT_TRUE(RelocateStartCodons(g.seeds, whole, GenomeOf(g.watson), CODING, DEFAULT_CODONS, 1, &learnt));
    ASSERT_TRUE(TrainStartCodons(g.seeds, GenomeOf(g.watson), CODING, DEFAULT_CODONS, trained));
    RelocateWithDiscriminant(applied, GenomeOf(g.watson), CODING, DEFAULT_CODONS, learnt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Compared exactly: training alone has to take the same path as training inside the whole
    // stage.
    EXPECT_EQ(trained.window.first, learnt.window.first);
    EXPECT_EQ(trained.window.last, learnt.window.last);
    EXPECT_EQ(trained.coefficients, learnt.coefficients);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(applied[i].start, whole[i].start);
        EXPECT_EQ(applied[i].end, whole[i].end);
    }
    // Another random seed gives different bases, so the discriminant meets a genome it wasn't
    // trained on.
    const Genome other = RandomGenome(200, 12);
    std::vector<GeneRecord> genes = other.seeds;
    testing::internal::CaptureStdout();
    RelocateWithDiscriminant(genes, GenomeOf(other.watson), CODING, DEFAULT_CODONS, learnt);
    testing::internal::GetCapturedStdout();
    for (const GeneRecord& gene : genes)
        EXPECT_TRUE(gene.strand == 'd' ? StartCodonAt(other.watson, gene.start)
                                       : StartCodonAt(other.crick, other.watson.size() + 1 - gene.end));
}

TEST(RelocateStartCodons, UntrainableSeedsFailWithoutPrinting) {
    Genome g = RandomGenome(20);
    // Both seeds start within the first 100 bases, so the eligibility check leaves none to train
    // on.
    std::vector<GeneRecord> nearEnds{{0, 50, 650, 'd'}, {0, 60, 660, 'd'}};
    const std::string flat(20000, 'c');  // no candidate besides the seeds' own starts
    std::string withStarts = flat;
    withStarts.replace(1000, 3, "atg");
    const std::string flatCrick = CrickStrand(withStarts);
    std::vector<GeneRecord> lone{{0, 1001, 1600, 'd'}};
    struct Case {
        std::vector<GeneRecord> seeds;
        const std::string *watson, *crick;
    };
    // Training must fail for no seeds, for seeds that are all excluded, and for a seed whose
    // candidate list holds nothing but its own start.
    for (const Case& c : {Case{{}, &g.watson, &g.crick}, Case{nearEnds, &g.watson, &g.crick},
                          Case{lone, &withStarts, &flatCrick}}) {
        std::vector<GeneRecord> genes = g.seeds;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(RelocateStartCodons(c.seeds, genes, GenomeOf(*c.watson), CODING, DEFAULT_CODONS, 1));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // A failed training must leave the predicted genes as they were.
        for (std::size_t i = 0; i < genes.size(); ++i) EXPECT_EQ(genes[i].start, g.seeds[i].start);
    }
}

TEST(RelocateStartCodons, ThreadsMoveTheSameStarts) {
    const Genome g = RandomGenome(450);
    const auto relocated = [&](int threads) {
        // Each run relocates a fresh copy, since the genes are changed in place.
        std::vector<GeneRecord> genes = g.seeds;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(RelocateStartCodons(g.seeds, genes, GenomeOf(g.watson), CODING, DEFAULT_CODONS, threads));
        // The capture has to be closed before the next run, because GoogleTest allows one standard
        // output capture at a time.
        testing::internal::GetCapturedStdout();
        return genes;
    };
    const std::vector<GeneRecord> serial = relocated(1);
    for (int threads : {2, 7}) {
        const std::vector<GeneRecord> parallel = relocated(threads);
        // Stops here on a size mismatch, as the loop indexes both lists.
        ASSERT_EQ(parallel.size(), serial.size());
        for (std::size_t i = 0; i < serial.size(); ++i) {
            EXPECT_EQ(parallel[i].start, serial[i].start) << threads << " " << i;
            EXPECT_EQ(parallel[i].end, serial[i].end) << threads << " " << i;
        }
    }
}

}  // namespace

}  // namespace vaskel::bacterial
