#include "coding_calibration.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NEWTON_STEPS = 30;
constexpr double RIDGE = 1e-3;
constexpr int PRIOR_ROUNDS = 50;
constexpr double PRIOR_FLOOR = 1e-4;

// The two classes around a length and the weight of the upper one.
void Bracket(double length, int& lower, double& weight) {
    const double x = std::log(std::max(length, 1.0));
    if (x <= std::log(CALIBRATION_LENGTHS[0])) {
        lower = 0;
        weight = 0.0;
        return;
    }
    for (int k = 0; k + 1 < CALIBRATION_CLASSES; ++k) {
        const double a = std::log(CALIBRATION_LENGTHS[k]), b = std::log(CALIBRATION_LENGTHS[k + 1]);
        if (x <= b) {
            lower = k;
            weight = (x - a) / (b - a);
            return;
        }
    }
    lower = CALIBRATION_CLASSES - 2;
    weight = 1.0;
}

double Interpolate(const double* values, double length) {
    int k = 0;
    double w = 0.0;
    Bracket(length, k, w);
    return (1 - w) * values[k] + w * values[k + 1];
}

double Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace

bool FitLogistic(const std::vector<CalibrationSample>& samples, double& intercept, double& slope) {
    intercept = slope = 0.0;
    const bool hasBoth = std::any_of(samples.begin(), samples.end(), [](auto& s) { return s.coding; }) &&
                         std::any_of(samples.begin(), samples.end(), [](auto& s) { return !s.coding; });
    if (!hasBoth) return false;
    double a = 0.0, b = 0.0;
    for (int step = 0; step < NEWTON_STEPS; ++step) {
        double ga = -RIDGE * a, gb = -RIDGE * b, haa = RIDGE, hab = 0, hbb = RIDGE;
        for (const auto& s : samples) {
            const double p = Sigmoid(a + b * s.decision), y = s.coding ? 1.0 : 0.0;
            const double w = p * (1 - p);
            ga += y - p;
            gb += (y - p) * s.decision;
            haa += w;
            hab += w * s.decision;
            hbb += w * s.decision * s.decision;
        }
        const double det = haa * hbb - hab * hab;
        if (!(det > 0)) break;
        a += (hbb * ga - hab * gb) / det;
        b += (haa * gb - hab * ga) / det;
    }
    intercept = a;
    slope = std::max(b, 0.0);
    return true;
}

LengthCalibration FitCalibration(const std::vector<std::vector<CalibrationSample>>& byClass) {
    LengthCalibration c;
    int lastFitted = -1;
    for (int k = 0; k < CALIBRATION_CLASSES && k < int(byClass.size()); ++k) {
        if (FitLogistic(byClass[k], c.intercept[k], c.slope[k])) {
            lastFitted = k;
        } else if (lastFitted >= 0) {  // too few windows of this length: the shorter class's curve
            c.intercept[k] = c.intercept[lastFitted];
            c.slope[k] = c.slope[lastFitted];
        }
    }
    return c;
}

void FitPriors(LengthCalibration& c, const std::vector<ScoredLength>& candidates) {
    // Each candidate counts for its two classes by its interpolation weights.
    double share[CALIBRATION_CLASSES];
    std::fill(share, share + CALIBRATION_CLASSES, 0.5);
    for (int round = 0; round < PRIOR_ROUNDS; ++round) {
        double coding[CALIBRATION_CLASSES] = {}, total[CALIBRATION_CLASSES] = {};
        for (const auto& s : candidates) {
            int k = 0;
            double w = 0.0;
            Bracket(s.length, k, w);
            const double prior = (1 - w) * share[k] + w * share[k + 1];
            const double odds = std::log(prior / (1 - prior)) + CodingLogRatio(c, s.length, s.decision);
            const double p = Sigmoid(odds);
            coding[k] += (1 - w) * p;
            total[k] += 1 - w;
            coding[k + 1] += w * p;
            total[k + 1] += w;
        }
        for (int k = 0; k < CALIBRATION_CLASSES; ++k)
            if (total[k] > 0) share[k] = std::clamp(coding[k] / total[k], PRIOR_FLOOR, 1 - PRIOR_FLOOR);
    }
    for (int k = 0; k < CALIBRATION_CLASSES; ++k) c.priorLogOdds[k] = std::log(share[k] / (1 - share[k]));
}

double CodingLogRatio(const LengthCalibration& c, double length, double decision) {
    return Interpolate(c.intercept, length) + Interpolate(c.slope, length) * decision;
}

double CodingLogOdds(const LengthCalibration& c, double length, double decision) {
    return Interpolate(c.priorLogOdds, length) + CodingLogRatio(c, length, decision);
}
