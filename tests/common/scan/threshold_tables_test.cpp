/*
 * Holds the constant threshold tables to their expected contents and to the order their rows
 * follow. Two of the tests walk kTables, so a table added there is covered by both: one compares
 * the row count and three sample rows, the other checks ranges and order in every row. ExpectRow
 * does the exact comparisons, and a wrong value that stays within the ranges and the order is
 * caught just in rows compared that way.
 */
#include "scan/threshold_tables.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace vaskel {

namespace {

struct TableCase {
    const char* name;
    std::span<const ThresholdType> table;
    std::size_t rows;
    // A row to sample, not the exact centre: thresOneE has 37 rows and samples row 7. It must stay
    // below rows.
    std::size_t middleIndex;
    ThresholdType first, middle, last;
};

const TableCase kTables[] = {
    {"thresOneOverlapA", thresOneOverlapA, 69, 37, {1, 2.2, -0.5, 0}, {0.5, 4, -0.06, 0}, {0.1, 4, 0.12, 0}},
    {"thresTwoOverlapA", thresTwoOverlapA, 19, 10, {1, 4, -0.15, 0}, {0.9, 1.2, 0.13, 0}, {0.5, 1.2, 0.2, 0}},
    {"thresThreeOverlapA", thresThreeOverlapA, 6, 3, {0.7, 2, -0.3, 150}, {0.4, 1, -0.3, 120}, {0.1, 1, -0.5, 100}},
    {"thresOneOverlapB", thresOneOverlapB, 89, 61, {1, 4, -0.5, 0}, {0.4, 7, -0.1, 0}, {0.1, 3, 0.22, 0}},
    {"thresTwoOverlapB", thresTwoOverlapB, 27, 11, {1, 4, 0, 0}, {0.8, 3, 0.08, 0}, {0.5, 1.5, 0.15, 0}},
    {"thresOneOverlapC", thresOneOverlapC, 70, 44, {1, 7, -0.5, 0}, {0.6, 2.5, 0.02, 0}, {0.2, 4, 0.1, 0}},
    {"thresTwoOverlapC", thresTwoOverlapC, 36, 19, {1, 5, 0, 0}, {0.7, 4, 0.05, 0}, {0.5, 1.5, 0.14, 0}},
    {"thresOneOverlapD", thresOneOverlapD, 73, 40, {1, 8, -0.3, 0}, {0.6, 5, 0.02, 0}, {0.1, 3, 0.21, 0}},
    {"thresTwoOverlapD", thresTwoOverlapD, 30, 16, {1, 7, -0.04, 0}, {0.8, 4, 0.09, 0}, {0.6, 3, 0.17, 0}},
    {"thresOneOverlapE", thresOneOverlapE, 61, 40, {1, 9, -0.5, 0}, {0.5, 10, -0.1, 0}, {0.1, 7, 0.1, 0}},
    {"thresTwoOverlapE", thresTwoOverlapE, 18, 6, {1, 7, -0.05, 0}, {0.9, 7, 0, 0}, {0.6, 5, 0.08, 0}},
    {"thresOneA", thresOneA, 22, 9, {1, 1.5, -0.1, 0}, {0.6, 1.2, 0.01, 0}, {0.1, 1.5, 0.3, 0}},
    {"thresTwoA", thresTwoA, 8, 5, {1, 1.5, 0, 0}, {0.8, 0.8, 0.12, 0}, {0.1, 1.5, 0.3, 0}},
    {"thresOneB", thresOneB, 22, 10, {1, 1.5, -0.1, 0}, {0.6, 1, -0.1, 0}, {0.1, 5, 0, 0}},
    {"thresTwoB", thresTwoB, 4, 2, {1, 1.5, 0, 0}, {0.9, 1.5, 0, 0}, {0.9, 1, 0.01, 0}},
    {"thresOneC", thresOneC, 41, 29, {1, 4, -0.1, 0}, {0.5, 1.5, 0.17, 0}, {0.1, 5, 0.2, 0}},
    {"thresTwoC", thresTwoC, 6, 3, {1, 1.5, 0.02, 0}, {0.9, 1, 0.08, 0}, {0.8, 1, 0.08, 0}},
    {"thresOneD", thresOneD, 37, 14, {1, 4, -0.2, 0}, {0.7, 3, -0.12, 0}, {0.2, 0.3, 0.1, 0}},
    {"thresTwoD", thresTwoD, 6, 2, {1, 1.5, 0.02, 0}, {0.9, 1.5, -0.12, 0}, {0.8, 1, -0.08, 0}},
    {"thresOneE", thresOneE, 37, 7, {1, 4, -0.15, 0}, {0.9, 1, -0.04, 0}, {0.2, 0.3, 0.17, 0}},
    {"thresTwoE", thresTwoE, 6, 2, {1, 1.5, 0.08, 0}, {0.9, 1.5, 0.11, 0}, {0.8, 1, 0.11, 0}},
    {"thresOneF", thresOneF, 38, 15, {1, 5, -0.2, 0}, {0.7, 3, 0, 0}, {0.2, 0.5, 0.25, 0}},
    {"thresTwoF", thresTwoF, 9, 4, {1, 3, -0.01, 0}, {0.9, 1.5, 0.13, 0}, {0.8, 1, 0.15, 0}},
};

void ExpectRow(const ThresholdType& actual, const ThresholdType& expected, const std::string& where) {
    SCOPED_TRACE(where);
    // Exact equality works because expected is a ThresholdType too, so its literals are already
    // rounded to the field types.
    EXPECT_EQ(actual.overlapFraction, expected.overlapFraction);
    EXPECT_EQ(actual.lengthRatio, expected.lengthRatio);
    EXPECT_EQ(actual.scoreMargin, expected.scoreMargin);
    EXPECT_EQ(actual.maxExtent, expected.maxExtent);
}

TEST(ThresholdTables, RowCountsAndSampleRows) {
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        // Must be fatal and come first: span indexing is unchecked, so a table too short for
        // middleIndex would be read past its end.
        ASSERT_EQ(c.table.size(), c.rows);
        ExpectRow(c.table.front(), c.first, "first row");
        ExpectRow(c.table[c.middleIndex], c.middle, "middle row " + std::to_string(c.middleIndex));
        ExpectRow(c.table.back(), c.last, "last row");
    }
}

// If one of the equal rows were dropped as a duplicate, the other tests would see it just as a
// count of 26 instead of 27.
TEST(ThresholdTables, TwoOverlapBStartsWithTheSameRowTwice) {
    ExpectRow(thresTwoOverlapB[0], {1, 4, 0, 0}, "row 0");
    ExpectRow(thresTwoOverlapB[1], {1, 4, 0, 0}, "row 1");
    ExpectRow(thresTwoOverlapB[2], {1, 3, 0.03, 0}, "row 2");
}

// Groups of falling overlapFraction; within a group lengthRatio never rises and
// scoreMargin never falls. maxExtent is 0 outside rule Three's table.
TEST(ThresholdTables, GroupOrderAndValueRanges) {
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        // The spelling in kTables decides which table gets the maxExtent range; std::string makes
        // == compare characters, not pointers.
        const bool ruleThree = std::string(c.name) == "thresThreeOverlapA";
        for (std::size_t i = 0; i < c.table.size(); ++i) {
            const ThresholdType& row = c.table[i];
            SCOPED_TRACE(i);
            EXPECT_GE(row.overlapFraction, 0.1);
            EXPECT_LE(row.overlapFraction, 1.0);
            EXPECT_GE(row.lengthRatio, 0.3);
            EXPECT_LE(row.lengthRatio, 10.0);
            EXPECT_GE(row.scoreMargin, -0.5);
            EXPECT_LE(row.scoreMargin, 0.3);
            if (ruleThree) {
                EXPECT_GE(row.maxExtent, 100u);
                EXPECT_LE(row.maxExtent, 150u);
                // Skips the zero check and the order checks below, so this table is held to its
                // ranges alone.
                continue;
            }
            EXPECT_EQ(row.maxExtent, 0u);
            // Row 0 has no predecessor, and i - 1 would wrap around on the unsigned index.
            if (i == 0) continue;
            const ThresholdType& prev = c.table[i - 1];
            EXPECT_LE(row.overlapFraction, prev.overlapFraction);
            // An equal fraction means the same group: thresTwoOverlapB rows 1 and 2 both have 1,
            // while lengthRatio goes from 4 to 3 and scoreMargin from 0 to 0.03. Where the
            // fraction drops, both may jump back.
            if (row.overlapFraction == prev.overlapFraction) {
                EXPECT_LE(row.lengthRatio, prev.lengthRatio);
                EXPECT_GE(row.scoreMargin, prev.scoreMargin);
            }
        }
    }
}

}  // namespace

}  // namespace vaskel
