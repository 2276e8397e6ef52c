#include "refine/gene_set_dp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vaskel {

namespace {

struct Case {
    const char* name;
    std::vector<GeneChoice> candidates;
    std::vector<std::size_t> expected;
};

TEST(BestGeneSet, PicksTheBestSetWithinTheOverlapLimits) {
    const OverlapLimits limits{60, 200, 60};
    const std::vector<Case> cases = {
        {"apart genes are all taken", {{1, 300, '+', 5}, {400, 900, '-', 3}}, {0, 1}},
        {"a small same-strand overlap is allowed", {{1, 300, '+', 5}, {261, 900, '+', 3}}, {0, 1}},
        {"a large same-strand overlap is not", {{1, 300, '+', 5}, {200, 900, '+', 3}}, {0}},
        {"the better of two crossing genes wins", {{1, 300, '+', 2}, {200, 900, '+', 3}}, {1}},
        {"converging 3' ends may share more", {{1, 300, '+', 5}, {151, 900, '-', 3}}, {0, 1}},
        {"facing 5' ends may not", {{1, 300, '-', 5}, {151, 900, '+', 3}}, {0}},
        {"one start of an ORF at most", {{1, 900, '+', 4}, {301, 900, '+', 3}, {601, 900, '+', 2}}, {0}},
        {"a nested gene is never kept with its host", {{1, 900, '+', 4}, {301, 500, '-', 1}}, {0}},
        {"two smaller genes beat a bigger one", {{1, 600, '+', 5}, {1, 300, '+', 3}, {290, 900, '+', 3}}, {1, 2}},
        {"a candidate without a positive score is never taken", {{1, 300, '+', 0}, {400, 900, '+', -1}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BestGeneSet(c.candidates, limits), c.expected) << c.name;
}

TEST(BestGeneSet, KeepsNoGeneMostlyInsideAnotherWhenAskedTo) {
    const OverlapLimits limits{60, 200, 60, 0.5};
    const std::vector<Case> cases = {
        {"a short gene sharing most of its bases with a converging one is left out",
         {{1, 600, '+', 5}, {451, 690, '-', 3}}, {0}},
        {"the same overlap is allowed beside a gene long enough", {{1, 600, '+', 5}, {451, 900, '-', 3}}, {0, 1}},
        {"the better of the two wins", {{1, 600, '+', 2}, {451, 690, '-', 3}}, {1}},
        {"a share of exactly one half is allowed", {{1, 600, '+', 5}, {541, 660, '-', 3}}, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(BestGeneSet(c.candidates, limits), c.expected) << c.name;
    // By default only the limits in bases count.
    EXPECT_EQ(BestGeneSet(cases[0].candidates, OverlapLimits{}), (std::vector<std::size_t>{0, 1}));
}

// Every pair of chosen genes keeps its limit, and no other set has a higher total.
TEST(BestGeneSet, MatchesAnExhaustiveSearchOnSmallSets) {
    for (const OverlapLimits limits : {OverlapLimits{30, 90, 30}, OverlapLimits{30, 90, 30, 0.25}}) {
        std::vector<GeneChoice> all;
        for (int i = 0; i < 12; ++i) {
            const std::uint64_t first = 1 + 97 * std::uint64_t(i) % 700;
            all.push_back({first, first + 150 + 37 * std::uint64_t(i % 5), i % 3 ? '+' : '-', 1.0 + (i * 7 % 5)});
        }
        auto allowed = [&](const GeneChoice& a, const GeneChoice& b) {
            const GeneChoice& x = a.last <= b.last ? a : b;
            const GeneChoice& y = a.last <= b.last ? b : a;
            if (x.first >= y.first) return false;  // nested
            const std::uint64_t limit = x.strand == y.strand ? limits.sameStrand
                                        : x.strand == '+'    ? limits.convergent
                                                             : limits.divergent;
            return SharedBases(x, y) <= limit &&
                   SharedBases(x, y) <= limits.shorterShare * double(std::min(x.last - x.first, y.last - y.first) + 1);
        };
        double best = 0.0;
        for (unsigned mask = 0; mask < (1u << all.size()); ++mask) {
            double total = 0.0;
            bool ok = true;
            for (std::size_t i = 0; i < all.size() && ok; ++i) {
                if (!(mask >> i & 1)) continue;
                total += all[i].score;
                for (std::size_t j = 0; j < i && ok; ++j)
                    if (mask >> j & 1) ok = allowed(all[i], all[j]);
            }
            if (ok) best = std::max(best, total);
        }
        const auto chosen = BestGeneSet(all, limits);
        double total = 0.0;
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            total += all[chosen[i]].score;
            for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(allowed(all[chosen[i]], all[chosen[j]]));
        }
        EXPECT_DOUBLE_EQ(total, best);
    }
}

}  // namespace

namespace {

struct KeepCase {
    const char* name;
    std::vector<GeneChoice> candidates;  // scores: the full scores
    std::vector<double> keepScores;
    std::vector<std::size_t> groups;
    std::vector<std::size_t> expected;
};

TEST(BestGeneSetKeepingGroups, KeepsTheGroupsOfTheKeepSetAndRanksTheirChoicesInFull) {
    const OverlapLimits limits{60, 200, 60};
    const std::vector<KeepCase> cases = {
        {"an ORF whose best start collides keeps its other start, though its full score is below 0",
         {{1, 600, '+', 8}, {500, 1500, '+', 6}, {800, 1500, '+', -1}}, {8, 6, 4}, {0, 1, 1}, {0, 2}},
        {"the full scores pick the start of a kept ORF",
         {{1, 900, '+', 2}, {301, 900, '+', 5}}, {5, 4}, {0, 0}, {1}},
        {"a group the keep set leaves out is never taken",
         {{1, 600, '+', 8}, {700, 1500, '+', 9}}, {8, -1}, {0, 1}, {0}},
        {"every kept group stays, even where dropping one scores more in full",
         {{1, 600, '+', 1}, {400, 1500, '+', 9}, {650, 1500, '+', -5}}, {3, 1, 2}, {0, 1, 1}, {0, 2}},
        {"nothing kept, nothing taken", {{1, 300, '+', 5}}, {0}, {0}, {}},
    };
    for (const KeepCase& c : cases) {
        const std::size_t groupCount = c.groups.empty() ? 0 : 1 + *std::max_element(c.groups.begin(), c.groups.end());
        EXPECT_EQ(BestGeneSetKeepingGroups(c.candidates, c.keepScores, c.groups, groupCount, limits), c.expected)
            << c.name;
    }
}

}  // namespace

}  // namespace vaskel
