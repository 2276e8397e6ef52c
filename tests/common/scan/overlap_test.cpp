#include "scan/overlap.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vaskel {

namespace {

template <typename Record>
Record Gene(std::uint32_t start, std::uint32_t end, double score) {
    Record r;
    r.start = start;
    r.end = end;
    r.score = score;
    return r;
}

template <typename Record>
std::vector<std::uint64_t> Starts(const std::vector<Record>& genes) {
    std::vector<std::uint64_t> starts;
    for (const Record& g : genes) starts.push_back(g.start);
    return starts;
}

using StartList = std::vector<std::uint64_t>;

// The rule tests are typed over the record type the rules are instantiated for.
template <typename Record>
class OverlapRules : public ::testing::Test {};
using RecordTypes = ::testing::Types<GeneRecord>;
TYPED_TEST_SUITE(OverlapRules, RecordTypes);

// A row that lets any gene discard any overlapping one.
constexpr ThresholdType kAnything{0.0, 0.0, -1.0, 1000};

TYPED_TEST(OverlapRules, EmptyAndSingleArraysAreLeftAlone) {
    using R = TypeParam;
    const std::span<const ThresholdType> rows(&kAnything, 1);
    const std::vector<std::function<std::size_t(std::vector<R>&)>> calls = {
        [](auto& g) { return Adjust(g); },
        [](auto& g) { return MarkOverlapSignOne(g, kAnything); },
        [](auto& g) { return MarkOverlapSignTwo(g, kAnything); },
        [](auto& g) { return MarkOverlapSignThree(g, kAnything); },
        [](auto& g) { return OverlapOne(g, kAnything); },
        [](auto& g) { return OverlapTwo(g, kAnything); },
        [](auto& g) { return OverlapThree(g, kAnything); },
        [&](auto& g) { return OverlapDiscardOne(g, rows, OverlapSchedule::OnePassPerRow); },
        [&](auto& g) { return OverlapDiscardTwo(g, rows, OverlapSchedule::OnePassPerRow); },
        [&](auto& g) { return OverlapDiscardThree(g, rows, OverlapSchedule::OnePassPerRow); },
        [&](auto& g) { return OverlapDiscardOne(g, rows, OverlapSchedule::RepeatUntilStable); },
        [&](auto& g) { return OverlapDiscardTwo(g, rows, OverlapSchedule::RepeatUntilStable); },
        [&](auto& g) { return OverlapDiscardThree(g, rows, OverlapSchedule::RepeatUntilStable); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<R> none;
        EXPECT_EQ(calls[i](none), 0u);
        EXPECT_TRUE(none.empty());
        std::vector<R> one = {Gene<R>(10, 300, 0.4)};
        EXPECT_EQ(calls[i](one), 1u);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].start, 10u);
        EXPECT_EQ(one[0].end, 300u);
        EXPECT_EQ(one[0].state, GeneState::Kept);
    }
}

struct PairCase {
    const char* what;
    ThresholdType row;
    std::uint32_t leftStart, leftEnd;
    double leftScore;
    std::uint32_t rightStart, rightEnd;
    double rightScore;
    StartList kept;
};

const PairCase kRuleOneCases[] = {
    // Equal extents, lengthRatio 1: only step 3 is tried, so only the left gene can win.
    {"equal extents, left wins", {0.5, 1.0, 0.0, 0}, 100, 400, 0.9, 200, 500, 0.1, {100}},
    {"equal extents, right cannot win", {0.5, 1.0, 0.0, 0}, 100, 400, 0.1, 200, 500, 0.9, {100, 200}},
    // Inside gene with thresOneOverlapA's first row; 2.2 x 100 is a little above 220 in doubles.
    {"inside, 2.2 times longer, score 0.45 higher", {1.0, 2.2, -0.5, 0}, 1000, 1221, 0.3, 1100, 1200, 0.75, {1000}},
    {"inside, score 0.55 higher", {1.0, 2.2, -0.5, 0}, 1000, 1221, 0.3, 1100, 1200, 0.85, {1000, 1100}},
    {"inside, less than 2.2 times longer", {1.0, 2.2, -0.5, 0}, 1000, 1219, 0.3, 1100, 1200, 0.75, {1000, 1100}},
    // The right gene wins by step 4 and discards the left one.
    {"right much longer, overlap half the left", {0.5, 2.0, 0.0, 0}, 100, 200, 0.2, 150, 600, 0.4, {150}},
    {"right much longer, overlap short", {0.51, 2.0, 0.0, 0}, 100, 200, 0.2, 150, 600, 0.4, {100, 150}},
    {"right much longer, scores lower", {0.5, 2.0, 0.0, 0}, 100, 200, 0.2, 150, 600, 0.1, {100, 150}},
    {"touching genes", kAnything, 100, 400, 0.9, 401, 500, 0.1, {100, 401}},
    {"one shared base", kAnything, 100, 400, 0.9, 400, 500, 0.1, {100}},
    {"margin 0, equal scores", {0.5, 1.0, 0.0, 0}, 100, 500, 0.5, 300, 450, 0.5, {100}},
    {"margin 0.01, equal scores", {0.5, 1.0, 0.01, 0}, 100, 500, 0.5, 300, 450, 0.5, {100, 300}},
    {"overlap below the fraction", {0.9, 1.0, 0.0, 0}, 100, 500, 0.9, 400, 600, 0.1, {100, 400}},
};

// Runs one rule on each two-gene case and checks the starts that are kept.
template <typename R, std::size_t N>
void ExpectPairs(const PairCase (&cases)[N], std::size_t (*rule)(std::vector<R>&, ThresholdType)) {
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<R> genes = {Gene<R>(c.leftStart, c.leftEnd, c.leftScore),
                                Gene<R>(c.rightStart, c.rightEnd, c.rightScore)};
        EXPECT_EQ(rule(genes, c.row), c.kept.size());
        EXPECT_EQ(Starts(genes), c.kept);
    }
}

TYPED_TEST(OverlapRules, RuleOnePairs) { ExpectPairs<TypeParam>(kRuleOneCases, &OverlapOne<TypeParam>); }

// thresThreeOverlapA's first row: (0.7, 2, -0.3, 150). The bound is on the right
// gene, whichever of the two would lose.
const PairCase kRuleThreeCases[] = {
    {"right extent 150, inside", thresThreeOverlapA[0], 1000, 1400, 0.9, 1100, 1250, 0.1, {1000}},
    {"right extent 151, inside", thresThreeOverlapA[0], 1000, 1400, 0.9, 1100, 1251, 0.1, {1000, 1100}},
    {"right extent 150, right wins", thresThreeOverlapA[0], 1000, 1060, 0.1, 1010, 1160, 0.9, {1010}},
    {"right extent 151, right would win", thresThreeOverlapA[0], 1000, 1060, 0.1, 1010, 1161, 0.9, {1000, 1010}},
};

TYPED_TEST(OverlapRules, RuleThreeBoundsTheRightExtent) {
    ExpectPairs<TypeParam>(kRuleThreeCases, &OverlapThree<TypeParam>);
}

TYPED_TEST(OverlapRules, RuleTwoJudgesMiddlesUpToCountMinusThree) {
    using R = TypeParam;
    const ThresholdType row{0.1, 0.5, 0.0, 0};
    // Gene 1 lies between two overlapping neighbours that score higher.
    std::vector<R> three = {Gene<R>(1, 300, 0.9), Gene<R>(200, 400, 0.1), Gene<R>(350, 700, 0.9)};
    EXPECT_EQ(MarkOverlapSignTwo(three, row), 3u);
    EXPECT_EQ(OverlapTwo(three, row), 3u);
    std::vector<R> four = three;
    four.push_back(Gene<R>(5000, 6000, 0.9));
    EXPECT_EQ(OverlapTwo(four, row), 3u);
    EXPECT_EQ(Starts(four), (StartList{1, 350, 5000}));

    // Gene 2 would be discarded as a middle, but with four genes only gene 1 is one.
    std::vector<R> chain = {Gene<R>(1, 300, 0.5), Gene<R>(200, 400, 0.9), Gene<R>(350, 700, 0.1),
                            Gene<R>(600, 1000, 0.9)};
    EXPECT_EQ(OverlapTwo(chain, row), 4u);
    chain.push_back(Gene<R>(900, 1200, 0.1));
    EXPECT_EQ(OverlapTwo(chain, row), 4u);
    EXPECT_EQ(Starts(chain), (StartList{1, 200, 600, 900}));
}

// The four layouts of rule Two, each with a middle gene of extent 100 at 50..150:
// the neighbours' size S and covered part V.
struct MiddleCase {
    const char* what;
    std::uint32_t leftEnd, rightStart, rightEnd;
    int size, covered;
};

const MiddleCase kMiddleCases[] = {
    {"neighbours apart, right reaches past", 100, 101, 201, 199, 99},
    {"neighbours apart, right ends inside", 100, 101, 140, 138, 89},
    {"neighbours overlap, right reaches past", 100, 90, 200, 199, 100},
    {"neighbours overlap, right ends inside", 100, 90, 140, 139, 90},
};

TYPED_TEST(OverlapRules, RuleTwoLayoutsAndTies) {
    using R = TypeParam;
    for (const MiddleCase& c : kMiddleCases) {
        SCOPED_TRACE(c.what);
        auto genes = [&](double leftScore = 0.9, double rightScore = 0.9) {
            return std::vector<R>{Gene<R>(1, c.leftEnd, leftScore), Gene<R>(50, 150, 0.1),
                                  Gene<R>(c.rightStart, c.rightEnd, rightScore), Gene<R>(5000, 6000, 0.9)};
        };
        // S equal to lengthRatio x 100 fails the strict size test.
        std::vector<R> sizeTie = genes();
        EXPECT_EQ(OverlapTwo(sizeTie, {c.covered / 100.0, c.size / 100.0, 0.0, 0}), 4u);
        // S just above passes, and V equal to overlapFraction x 100 passes.
        std::vector<R> coverTie = genes();
        EXPECT_EQ(OverlapTwo(coverTie, {c.covered / 100.0, (c.size - 1) / 100.0, 0.0, 0}), 3u);
        std::vector<R> coverShort = genes();
        EXPECT_EQ(OverlapTwo(coverShort, {(c.covered + 1) / 100.0, (c.size - 1) / 100.0, 0.0, 0}), 4u);
        // Both neighbours must reach the middle gene's score plus the margin.
        for (auto [leftScore, rightScore] : {std::pair{0.09, 0.9}, std::pair{0.9, 0.09}}) {
            std::vector<R> weakNeighbour = genes(leftScore, rightScore);
            EXPECT_EQ(OverlapTwo(weakNeighbour, {c.covered / 100.0, (c.size - 1) / 100.0, 0.0, 0}), 4u);
        }
    }
}

TYPED_TEST(OverlapRules, RuleTwoNegativeNeighbourSpanIsNotHuge) {
    using R = TypeParam;
    // The left neighbour's start was moved past the right neighbour's end without
    // re-sorting: S = R.end - L.start = 500 - 800 = -300 fails any size test.
    std::vector<R> genes = {Gene<R>(800, 1000, 0.9), Gene<R>(200, 600, 0.1), Gene<R>(300, 500, 0.9),
                            Gene<R>(5000, 6000, 0.9)};
    EXPECT_EQ(OverlapTwo(genes, {0.1, 0.3, 0.0, 0}), 4u);
}

TYPED_TEST(OverlapRules, MarksAreSeenWithinAPass) {
    using R = TypeParam;
    // Gene 1 falls to gene 0 and then takes no part against gene 2, which it would
    // otherwise discard; genes 0 and 2 do not overlap.
    std::vector<R> genes = {Gene<R>(100, 1000, 0.9), Gene<R>(900, 1300, 0.5), Gene<R>(1250, 1350, 0.1)};
    EXPECT_EQ(MarkOverlapSignOne(genes, {0.1, 1.0, 0.0, 0}), 2u);
    EXPECT_EQ(genes[1].state, GeneState::Discarded);
    EXPECT_EQ(genes[2].state, GeneState::Kept);
}

TYPED_TEST(OverlapRules, RepeatUntilStableRepeatsARow) {
    using R = TypeParam;
    // Once gene 1 is gone, gene 2 lies inside gene 0 and falls on a second pass.
    auto genes = [] {
        return std::vector<R>{Gene<R>(100, 2000, 0.9), Gene<R>(1500, 2500, 0.5), Gene<R>(1800, 1900, 0.1)};
    };
    const ThresholdType row{0.1, 1.0, 0.0, 0};
    const std::span<const ThresholdType> rows(&row, 1);
    std::vector<R> once = genes();
    EXPECT_EQ(OverlapDiscardOne(once, rows, OverlapSchedule::OnePassPerRow), 2u);
    EXPECT_EQ(Starts(once), (StartList{100, 1800}));
    std::vector<R> stable = genes();
    EXPECT_EQ(OverlapDiscardOne(stable, rows, OverlapSchedule::RepeatUntilStable), 1u);
    EXPECT_EQ(Starts(stable), (StartList{100}));
}

TYPED_TEST(OverlapRules, SchedulesResetMarksBeforeEveryRow) {
    using R = TypeParam;
    auto genes = [] {
        std::vector<R> g = {Gene<R>(100, 200, 0.5), Gene<R>(300, 400, 0.5)};
        g[1].state = GeneState::Discarded;
        return g;
    };
    std::vector<R> single = genes();
    EXPECT_EQ(OverlapOne(single, kAnything), 1u);
    std::vector<R> scheduled = genes();
    EXPECT_EQ(OverlapDiscardOne(scheduled, std::span<const ThresholdType>(&kAnything, 1),
                                OverlapSchedule::OnePassPerRow),
              2u);
}

TEST(OverlapBands, BacterialTables) {
    struct Case {
        double gc;
        const ThresholdType *one, *two, *three;
    } cases[] = {
        {0.3, thresOneOverlapA.data(), thresTwoOverlapA.data(), thresThreeOverlapA.data()},
        {0.5099, thresOneOverlapA.data(), thresTwoOverlapA.data(), thresThreeOverlapA.data()},
        {0.51, thresOneOverlapB.data(), thresTwoOverlapB.data(), nullptr},
        {0.56, thresOneOverlapC.data(), thresTwoOverlapC.data(), nullptr},
        {0.61, thresOneOverlapD.data(), thresTwoOverlapD.data(), nullptr},
        {0.66, thresOneOverlapE.data(), thresTwoOverlapE.data(), nullptr},
        {0.8, thresOneOverlapE.data(), thresTwoOverlapE.data(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gc);
        const OverlapTables t = BacterialOverlapTables(c.gc);
        EXPECT_EQ(t.one.data(), c.one);
        EXPECT_EQ(t.two.data(), c.two);
        if (c.three) {
            EXPECT_EQ(t.three.data(), c.three);
        }
        EXPECT_EQ(t.three.size(), c.three ? thresThreeOverlapA.size() : 0u);
    }
}

TEST(OverlapBands, ViralTables) {
    struct Case {
        double gc;
        const ThresholdType *one, *two;
    } cases[] = {
        {0.4999, thresOneA.data(), thresTwoA.data()}, {0.5, thresOneB.data(), thresTwoB.data()},
        {0.55, thresOneC.data(), thresTwoC.data()},   {0.6, thresOneD.data(), thresTwoD.data()},
        {0.65, thresOneE.data(), thresTwoE.data()},   {0.6999, thresOneE.data(), thresTwoE.data()},
        {0.7, thresOneF.data(), thresTwoF.data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gc);
        const OverlapTables t = ViralOverlapTables(c.gc);
        EXPECT_EQ(t.one.data(), c.one);
        EXPECT_EQ(t.two.data(), c.two);
        EXPECT_TRUE(t.three.empty());
    }
}

TEST(OverlapStage, BothProgramsDropAnInsideGeneAndKeepLoneOnes) {
    for (double gc : {0.3, 0.53, 0.58, 0.63, 0.7}) {
        SCOPED_TRACE(gc);
        std::vector<GeneRecord> bacterial = {Gene<GeneRecord>(100, 2000, 0.9), Gene<GeneRecord>(500, 700, 0.2),
                                              Gene<GeneRecord>(3000, 3500, 0.1)};
        EXPECT_EQ(ResolveOverlapsBacterial(bacterial, gc), 2u);
        EXPECT_EQ(Starts(bacterial), (StartList{100, 3000}));
        std::vector<GeneRecord> viral = {Gene<GeneRecord>(100, 2000, 0.9), Gene<GeneRecord>(500, 700, 0.2),
                                      Gene<GeneRecord>(3000, 3500, 0.1)};
        EXPECT_EQ(ResolveOverlapsViral(viral, gc), 2u);
        EXPECT_EQ(Starts(viral), (StartList{100, 3000}));
    }
}

TEST(LengthScoreCut, LengthConstantFollowsGc) {
    // A 100-base gene: 0.6 exp(-100 / c) is 0.2316 for c = 105, 0.2515 for 115, 0.3080 for 150.
    struct Case {
        double gc, score;
        bool kept;
    } cases[] = {
        {0.42, 0.24, true},  {0.4201, 0.24, false}, {0.56, 0.24, false},
        {0.56, 0.28, true},  {0.5601, 0.28, false}, {0.8, 0.31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gc << " " << c.score);
        std::vector<GeneRecord> genes = {Gene<GeneRecord>(1, 100, c.score)};
        genes[0].state = GeneState::Discarded;
        EXPECT_EQ(LengthScoreCut(genes, c.gc), c.kept ? 1u : 0u);
    }
    std::vector<GeneRecord> none;
    EXPECT_EQ(LengthScoreCut(none, 0.5), 0u);
}

}  // namespace

}  // namespace vaskel
