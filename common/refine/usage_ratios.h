// Log ratios of how often a class is met among chosen starts against other
// starts, with pseudo-counts: the start-codon usage and the site bases of both
// programs' start models are made of them. Cannot fail (finite for any counts
// of at least 0).
#pragma once

#include <array>

namespace vaskel::inline refine {

// How much likelier a class (a start codon, a base at a position) is among
// the chosen starts than among others, each count given one pseudo-count:
// log((a + 1) / (totalA + classes)) - log((b + 1) / (totalB + classes)).
// Both programs' start-codon usage and site context are made of these.
double UsageLogRatio(double a, double totalA, double b, double totalB, int classes);
// The four bases' UsageLogRatio at one position (totals: the counts' sums).
std::array<double, 4> BaseLogRatios(const std::array<double, 4>& chosen, double chosenTotal,
                                    const std::array<double, 4>& other, double otherTotal);
// The same for a few chosen starts weighed against many others (the others
// holding the chosen ones too): the others' shares given one pseudo-count
// each, the chosen counts drawn towards those shares by `pseudocount`
// observations, so that a base seen at no chosen start costs little.
// All 0 without counts.
std::array<double, 4> BaseLogRatiosTowards(const std::array<double, 4>& chosen, const std::array<double, 4>& other,
                                           double pseudocount);

}  // namespace vaskel::refine
