// Overlap resolution: the three overlap rules, their schedules chosen by GC band,
// and the compaction of marked gene arrays. Cannot fail; each returns a count.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "scan/orf.h"
#include "scan/threshold_tables.h"

namespace vaskel::inline scan {

// The rules work on gene record arrays by their score (vaskel_v keeps its VZ score there)
// sorted by start, marking records Kept or Discarded (GeneState). Every function that compacts shrinks the vector to the kept
// records, in their order, and returns the new count.

// How a schedule applies a row: vaskel makes one marking pass per row, vaskel_v
// repeats the row on the compacted array until a pass marks nothing.
enum class OverlapSchedule { OnePassPerRow, RepeatUntilStable };

// Keeps the records in state Kept, in order; returns their number.
template <typename Record>
std::size_t Adjust(std::vector<Record>& genes);

// Rule One: of two adjacent overlapping genes, marks the smaller, weaker one Discarded;
// returns the number still Kept.
template <typename Record>
std::size_t MarkOverlapSignOne(std::vector<Record>& genes, ThresholdType row);

// Rule Two: marks Discarded a gene covered by its two neighbours; returns the number still Kept.
template <typename Record>
std::size_t MarkOverlapSignTwo(std::vector<Record>& genes, ThresholdType row);

// Rule Three: rule One for pairs whose right gene has an extent of at most row.maxExtent.
template <typename Record>
std::size_t MarkOverlapSignThree(std::vector<Record>& genes, ThresholdType row);

// One marking pass of rule One with the row, then Adjust.
template <typename Record>
std::size_t OverlapOne(std::vector<Record>& genes, ThresholdType row);

// One marking pass of rule Two with the row, then Adjust.
template <typename Record>
std::size_t OverlapTwo(std::vector<Record>& genes, ThresholdType row);

// One marking pass of rule Three with the row, then Adjust.
template <typename Record>
std::size_t OverlapThree(std::vector<Record>& genes, ThresholdType row);

// Rule One's schedule: every row of the table in order, every state reset to Kept before each row.
template <typename Record>
std::size_t OverlapDiscardOne(std::vector<Record>& genes, std::span<const ThresholdType> table,
                              OverlapSchedule schedule);

// Rule Two's schedule, as OverlapDiscardOne.
template <typename Record>
std::size_t OverlapDiscardTwo(std::vector<Record>& genes, std::span<const ThresholdType> table,
                              OverlapSchedule schedule);

// Rule Three's schedule, as OverlapDiscardOne.
template <typename Record>
std::size_t OverlapDiscardThree(std::vector<Record>& genes, std::span<const ThresholdType> table,
                                OverlapSchedule schedule);

// The schedules of one GC band; a rule whose span is empty does not run.
struct OverlapTables {
    std::span<const ThresholdType> one;
    std::span<const ThresholdType> two;
    std::span<const ThresholdType> three;
};

// vaskel's tables for a GC fraction; rule Three only below 0.51.
OverlapTables BacterialOverlapTables(double gc);

// vaskel_v's tables for a GC fraction; never rule Three.
OverlapTables ViralOverlapTables(double gc);

// vaskel's overlap stage: One's, Two's and Three's schedules of the GC band, one pass per row.
std::size_t ResolveOverlapsBacterial(std::vector<GeneRecord>& genes, double gc);

// vaskel_v's overlap stage: One's and Two's schedules of the GC band, rows repeated until stable.
std::size_t ResolveOverlapsViral(std::vector<GeneRecord>& genes, double gc);

// vaskel_v's length-dependent score cut: drops genes whose VZ score - 0.6 exp(-length / constant) is negative.
std::size_t LengthScoreCut(std::vector<GeneRecord>& genes, double gc);

}  // namespace vaskel::scan
