#include "coding_calibration.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Samples of one length class: coding ones centred at +shift, others at -shift.
std::vector<CalibrationSample> Samples(double shift, double pairShift, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<CalibrationSample> s;
    for (int i = 0; i < 400; ++i) {
        s.push_back({shift + noise(rng), pairShift + noise(rng), true});
        s.push_back({-shift + noise(rng), -pairShift + noise(rng), false});
    }
    return s;
}

LengthCalibration Fitted() {
    std::vector<std::vector<CalibrationSample>> byClass;
    for (int k = 0; k < CALIBRATION_CLASSES; ++k) byClass.push_back(Samples(0.3 + 0.2 * k, 0.5, 11 + k));
    return FitCalibration(byClass);
}

TEST(CodingCalibration, IsMonotoneInTheDecisionValueAndThePairSum) {
    const LengthCalibration c = Fitted();
    for (double length : {60.0, 90.0, 150.0, 333.0, 900.0, 5000.0}) {
        double last = -1e300;
        for (double d = -3; d <= 3; d += 0.25) {
            const double odds = CodingLogOdds(c, length, d, 0.0);
            EXPECT_GE(odds, last) << "length " << length << " decision " << d;
            last = odds;
        }
        EXPECT_GE(CodingLogOdds(c, length, 0.0, 1.0), CodingLogOdds(c, length, 0.0, -1.0));
    }
}

TEST(CodingCalibration, SeparatesBetterForLongerWindows) {
    const LengthCalibration c = Fitted();
    // The classes were made easier with length: their curves grow steeper.
    EXPECT_GT(c.slope[CALIBRATION_CLASSES - 1], c.slope[0]);
    // Between two classes the curve lies between theirs.
    const double mid = CodingLogRatio(c, 150.0, 1.0, 0.0);
    const double a = CodingLogRatio(c, CALIBRATION_LENGTHS[1], 1.0, 0.0);
    const double b = CodingLogRatio(c, CALIBRATION_LENGTHS[2], 1.0, 0.0);
    EXPECT_GE(mid, std::min(a, b));
    EXPECT_LE(mid, std::max(a, b));
}

TEST(CodingCalibration, KeepsTheSlopeAtZeroWhenHigherValuesMeanLessCoding) {
    LogisticFit fit;
    std::vector<CalibrationSample> reversed = Samples(-1.0, 0.0, 3);
    ASSERT_TRUE(FitLogistic(reversed, fit));
    EXPECT_EQ(fit.slope, 0.0);
    EXPECT_FALSE(FitLogistic({{1.0, 0.0, true}, {2.0, 0.0, true}}, fit));
}

TEST(CodingCalibration, FitsTheShareOfCodingCandidates) {
    const LengthCalibration base = Fitted();
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (double share : {0.1, 0.5}) {
        LengthCalibration c = base;
        std::vector<ScoredLength> candidates;
        for (int i = 0; i < 4000; ++i) {
            const bool coding = i < share * 4000;
            const double shift = 0.3 + 0.2 * 3;  // the class of 270 bases
            candidates.push_back({270.0, (coding ? shift : -shift) + noise(rng), (coding ? 0.5 : -0.5) + noise(rng)});
        }
        FitPriors(c, candidates);
        const double fitted = 1.0 / (1.0 + std::exp(-c.priorLogOdds[3]));
        EXPECT_NEAR(fitted, share, 0.05) << share;
    }
}

}  // namespace
