// The six start features of a start candidate and the choice of a gene's best
// candidate. Cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "bacterial/default/start_candidates.h"
#include "bacterial/default/start_constants.h"

namespace vaskel::bacterial {

inline constexpr unsigned START_FEATURES = 6;

// Position weight of a candidate: exp(-distance / span).
double ComputeU(std::uint64_t distance, std::uint64_t span);

// LineFit slope of one curve component walked over [first, last] around the
// 0-based base of the strand string; 0 when the window leaves the string.
double WindowSlope(std::string_view sequence, std::uint64_t base, int first, int last, char component);

// Sets the z slope of every candidate (the window does not change between passes).
void SetZSlopes(StartList& list, std::string_view sequence);

// Sets the x and y slopes of every candidate over an upstream window.
void SetWindowSlopes(StartList& list, std::string_view sequence, UpstreamWindow window);

// Features 1 to 6 of a candidate: x, y and z slope, coding contrast, codon prior, position weight.
std::array<double, START_FEATURES> StartFeatures(const OrfStartType& candidate);

// Scores every candidate on its first n features with n weights and a constant,
// marks the winner 't' (ties to the later candidate) and returns 1 when the
// winner is not the gene's current start, otherwise 0.
unsigned FindMax(StartList& list, const double* coefficients, unsigned n);

}  // namespace vaskel::bacterial
