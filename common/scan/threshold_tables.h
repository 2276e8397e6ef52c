// Threshold rows of the overlap rules and the schedule tables of both programs,
// one per rule and GC band. Data only.
#pragma once

#include <array>
#include <cstdint>

namespace vaskel::inline scan {

// One row of an overlap schedule.
struct ThresholdType {
    double overlapFraction;   // least overlap, as a fraction of the loser's extent (rule Two: covered part of the middle gene)
    double lengthRatio;       // winner's extent over loser's (rule Two: neighbours' size over the middle gene's extent)
    double scoreMargin;       // the winner's score must reach the loser's plus this; negative lets a longer gene win
    std::uint32_t maxExtent;  // rule Three only: largest extent of the right gene of a pair; 0 elsewhere
};

// vaskel_v's name for the same row.
using OverlapThresholdType = ThresholdType;

// Each table is a schedule, applied row by row in this order.

// vaskel, GC below 0.51.
extern const std::array<ThresholdType, 69> thresOneOverlapA;
extern const std::array<ThresholdType, 19> thresTwoOverlapA;
extern const std::array<ThresholdType, 6> thresThreeOverlapA;

// vaskel, GC 0.51 to below 0.56.
extern const std::array<ThresholdType, 89> thresOneOverlapB;
extern const std::array<ThresholdType, 27> thresTwoOverlapB;

// vaskel, GC 0.56 to below 0.61.
extern const std::array<ThresholdType, 70> thresOneOverlapC;
extern const std::array<ThresholdType, 36> thresTwoOverlapC;

// vaskel, GC 0.61 to below 0.66.
extern const std::array<ThresholdType, 73> thresOneOverlapD;
extern const std::array<ThresholdType, 30> thresTwoOverlapD;

// vaskel, GC 0.66 and above.
extern const std::array<ThresholdType, 61> thresOneOverlapE;
extern const std::array<ThresholdType, 18> thresTwoOverlapE;

// vaskel_v, GC below 0.5.
extern const std::array<OverlapThresholdType, 22> thresOneA;
extern const std::array<OverlapThresholdType, 8> thresTwoA;

// vaskel_v, GC 0.5 to below 0.55.
extern const std::array<OverlapThresholdType, 22> thresOneB;
extern const std::array<OverlapThresholdType, 4> thresTwoB;

// vaskel_v, GC 0.55 to below 0.6.
extern const std::array<OverlapThresholdType, 41> thresOneC;
extern const std::array<OverlapThresholdType, 6> thresTwoC;

// vaskel_v, GC 0.6 to below 0.65.
extern const std::array<OverlapThresholdType, 37> thresOneD;
extern const std::array<OverlapThresholdType, 6> thresTwoD;

// vaskel_v, GC 0.65 to below 0.7.
extern const std::array<OverlapThresholdType, 37> thresOneE;
extern const std::array<OverlapThresholdType, 6> thresTwoE;

// vaskel_v, GC 0.7 and above.
extern const std::array<OverlapThresholdType, 38> thresOneF;
extern const std::array<OverlapThresholdType, 9> thresTwoF;

}  // namespace vaskel::scan
