#include "refine/usage_ratios.h"

#include <cmath>

namespace vaskel::inline refine {

double UsageLogRatio(double a, double totalA, double b, double totalB, int classes) {
    return std::log((a + 1) / (totalA + classes)) - std::log((b + 1) / (totalB + classes));
}

std::array<double, 4> BaseLogRatios(const std::array<double, 4>& chosen, double chosenTotal,
                                    const std::array<double, 4>& other, double otherTotal) {
    std::array<double, 4> ratios{};
    for (int b = 0; b < 4; ++b) ratios[b] = UsageLogRatio(chosen[b], chosenTotal, other[b], otherTotal, 4);
    return ratios;
}

std::array<double, 4> BaseLogRatiosTowards(const std::array<double, 4>& chosen, const std::array<double, 4>& other,
                                           double pseudocount) {
    double chosenTotal = 0.0, otherTotal = 0.0;
    for (int b = 0; b < 4; ++b) {
        chosenTotal += chosen[b];
        otherTotal += other[b] + 1.0;
    }
    std::array<double, 4> ratios{};
    for (int b = 0; b < 4; ++b) {
        const double share = (other[b] + 1.0) / otherTotal;
        const double chosenShare = (chosen[b] + pseudocount * share) / (chosenTotal + pseudocount);
        ratios[b] = std::log(chosenShare / share);
    }
    return ratios;
}

}  // namespace vaskel::refine
