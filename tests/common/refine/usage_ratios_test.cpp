#include "refine/usage_ratios.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace vaskel {

namespace {

// The usage ratios both programs learn their start codons and site bases by.
TEST(UsageLogRatio, FavoursWhatTheChosenStartsUseMoreThanTheOthers) {
    EXPECT_NEAR(UsageLogRatio(9, 10, 9, 10, 2), 0.0, 1e-12);     // same share: nothing to learn
    EXPECT_GT(UsageLogRatio(8, 10, 2, 10, 3), 1.0);              // used more by the chosen
    EXPECT_NEAR(UsageLogRatio(0, 0, 0, 1000, 4), std::log(0.25 / (1.0 / 1004)), 1e-12);  // pseudo-counts
    const std::array<double, 4> r = BaseLogRatios({10, 0, 0, 0}, 10, {5, 5, 5, 5}, 20);
    EXPECT_GT(r[0], 0.5);
    EXPECT_LT(r[1], -0.5);
    EXPECT_DOUBLE_EQ(r[1], r[3]);
}

TEST(BaseLogRatiosTowards, DrawsFewChosenCountsTowardsTheOthersShares) {
    const std::array<double, 4> others{300, 100, 100, 300};
    for (double v : BaseLogRatiosTowards({0, 0, 0, 0}, others, 4.0)) EXPECT_NEAR(v, 0.0, 1e-12);
    const std::array<double, 4> few = BaseLogRatiosTowards({2, 0, 0, 0}, others, 4.0);
    const std::array<double, 4> many = BaseLogRatiosTowards({200, 0, 0, 0}, others, 4.0);
    EXPECT_GT(few[0], 0.0);
    EXPECT_GT(many[0], few[0]);           // more evidence, a stronger ratio
    EXPECT_GT(few[1], many[1]);           // an unseen base costs little on little evidence
    EXPECT_GT(few[1], std::log(0.5));
}

}  // namespace

}  // namespace vaskel
