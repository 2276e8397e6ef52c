#include "coupled_starts.h"

#include <gtest/gtest.h>

namespace {

GeneChoice Gene(char strand, std::uint64_t first, std::uint64_t last) {
    GeneChoice g;
    g.strand = strand, g.first = first, g.last = last;
    return g;
}

TEST(CoupledStarts, FindsStartsOnTheStopOfTheGeneBefore) {
    // + gene ending at 1000 (stop 998-1000), - gene whose stop is 5000-5002.
    const StopEnds ends = StopEndsOf({Gene('+', 100, 1000), Gene('-', 5000, 6200)});
    struct Case {
        GeneChoice start;
        bool coupled;
    };
    const Case cases[] = {
        {Gene('+', 997, 2000), true},    // atgA: 4 bases shared
        {Gene('+', 1000, 2000), true},   // taAtg: 1 base shared
        {Gene('+', 998, 2000), false},   // another overlap
        {Gene('+', 1001, 2000), false},  // right after the stop: no overlap
        {Gene('-', 4000, 5003), true},   // the same, mirrored
        {Gene('-', 4000, 5000), true},
        {Gene('-', 4000, 5002), false},
        {Gene('-', 997, 2000), false},   // the + gene's stop does not couple a - gene
        {Gene('+', 3000, 4999), false},  // nor the - gene's a + gene
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCoupledStart(ends, c.start), c.coupled) << c.start.strand << c.start.first << ".." << c.start.last;
    EXPECT_FALSE(IsCoupledStart(StopEndsOf({}), Gene('-', 0, 0)));
}

}  // namespace
