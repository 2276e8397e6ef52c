#include "high_gc_score.h"

#include <gtest/gtest.h>

TEST(ScanLimit, DependsOnTheLengthBand) {
    const std::pair<std::uint64_t, long> cases[] = {{300, 223}, {299, 207}, {200, 138},
                                                    {199, 97},  {90, 43}};
    for (auto [length, limit] : cases) EXPECT_EQ(ScanLimit(length), limit) << length;
}
