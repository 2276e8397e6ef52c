#include "scan/curve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskel {

namespace {

std::vector<int> Walk(const std::string& s, int first, int last, char component, int frame = 0,
                      std::size_t slots = 0) {
    std::vector<int> out(slots ? slots : std::size_t(last >= first ? last - first + 1 : 0), -999);
    Vaskel(s.data(), first, last, out.data(), component, frame);
    return out;
}

struct WalkCase {
    const char* sequence;
    char component;
    std::vector<int> expected;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.sequence << ' ' << c.component; }

class WalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkTest, CumulativeDisparity) {
    const WalkCase& c = GetParam();
    const std::string s = c.sequence;
    EXPECT_EQ(Walk(s, 0, int(s.size()) - 1, c.component), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Curve, WalkTest,
                         testing::Values(WalkCase{"aaaa", 'x', {1, 2, 3, 4}},
                                         WalkCase{"cccc", 'x', {-1, -2, -3, -4}},
                                         WalkCase{"cccc", 'y', {1, 2, 3, 4}},
                                         WalkCase{"cccc", 'z', {-1, -2, -3, -4}},
                                         WalkCase{"acgt", 'x', {1, 0, 1, 0}},
                                         WalkCase{"acgt", 'y', {1, 2, 1, 0}},
                                         WalkCase{"acgt", 'z', {1, 0, -1, 0}},
                                         // an n leaves the value unchanged at its step
                                         WalkCase{"anag", 'x', {1, 1, 2, 3}},
                                         // upper case, either for the bases or the component
                                         WalkCase{"AcGT", 'X', {1, 0, 1, 0}},
                                         WalkCase{"ACGT", 'z', {1, 0, -1, 0}}),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.sequence) + "_" + info.param.component;
                         });

TEST(Curve, WindowBounds) {
    const std::string s = "gattaca";
    EXPECT_EQ(Walk(s, 3, 3, 'x'), std::vector<int>{-1});  // one value
    std::vector<int> untouched{-999};
    Vaskel(s.data(), 4, 3, untouched.data(), 'x', 0);     // none
    EXPECT_EQ(untouched[0], -999);
}

TEST(Curve, NegativeOffsetsFromThePointer) {
    const std::string s = "ggaaaa";
    std::vector<int> out(3);
    Vaskel(s.data() + 4, -4, -2, out.data(), 'x', 0);  // g g a
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
}

TEST(Curve, UnknownComponentWritesNothing) {
    const std::string s = "acgt";
    EXPECT_EQ(Walk(s, 0, 3, 'q'), (std::vector<int>{-999, -999, -999, -999}));
}

TEST(Curve, PositiveFrameSamplesEveryThirdBase) {
    const std::string s = "acgtacgtacgt";
    // frame 1: offsets 0, 3, 6, 9 (a, t, g, c); frame 2: offsets 1, 4, 7, 10 (c, a, t, g)
    EXPECT_EQ(Walk(s, 0, 9, 'x', 1, 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(Walk(s, 0, 9, 'y', 2, 4), (std::vector<int>{1, 2, 1, 0}));
    // frame 0 and a negative frame step by one; a negative frame starts before first
    EXPECT_EQ(Walk(s, 1, 3, 'x', -1), (std::vector<int>{1, 0, 1}));
}

TEST(Curve, SlopeOfWalks) {
    const std::string s = "aaaa";
    EXPECT_EQ(LineFit(Walk(s, 0, 3, 'x').data(), 4), 1.0);
    const std::string c = "cccc";
    EXPECT_EQ(LineFit(Walk(c, 0, 3, 'z').data(), 4), -1.0);
    const std::vector<int> flat{5, 5, 5, 5, 5};
    EXPECT_EQ(LineFit(flat.data(), 5), 0.0);
}

TEST(Curve, SlopeUsesMeansInDoublePrecision) {
    // Means 1 and 2.5; rounded to integers (1 and 2) they would give a slope of 1.
    const std::vector<int> v{0, 0, 0, 4};
    EXPECT_DOUBLE_EQ(LineFit(v.data(), 4), 1.2);
}

TEST(Curve, SlopeOfFewerThanTwoPointsIsZero) {
    const int one = 7;
    EXPECT_EQ(LineFit(&one, 1), 0.0);
    EXPECT_EQ(LineFit(nullptr, 0), 0.0);
}

}  // namespace

}  // namespace vaskel
