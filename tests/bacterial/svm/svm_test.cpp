#include "bacterial/svm/svm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vaskel::bacterial {

namespace {

constexpr double EPSILON = 0.001;  // the trainer's tolerance

// Sample rows with a few non-zero feature columns.
struct Rows {
    std::vector<double> data;
    std::size_t count() const { return data.size() / SVM_ROW; }
    void Add(double label, std::initializer_list<double> features) {
        const std::size_t first = data.size();
        data.resize(first + SVM_ROW, 0.0);
        data[first] = label;
        int column = 1;
        for (double f : features) data[first + column++] = f;
    }
    const double* Row(std::size_t i) const { return data.data() + i * SVM_ROW; }
};

std::vector<double> Classify(const Rows& rows, const SvmModel& model) {
    std::vector<double> distance(rows.count());
    SvmClassify(rows.data.data(), rows.count(), model, distance.data());
    return distance;
}

// Negatives at the origin (six of them, so that the mean length is small and no
// multiplier reaches its bound) and at (-1, -1); positives at (2, 0) and (0, 2).
// The widest margin is x1 + x2 = 1: w = (1, 1), b = 1.
Rows CornerSet() {
    Rows rows;
    rows.Add(1.0, {2.0, 0.0});
    rows.Add(1.0, {0.0, 2.0});
    for (int k = 0; k < 6; ++k) rows.Add(-1.0, {0.0, 0.0});
    rows.Add(-1.0, {-1.0, -1.0});
    return rows;
}

// Small deterministic generator, the same on every platform.
struct Generator {
    std::uint64_t state;
    double Uniform() {  // in [0, 1)
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
};

// Two overlapping clouds of dense rows with values in [-1, 1].
Rows RandomSet(std::size_t count, std::uint64_t seed) {
    Generator gen{seed};
    Rows rows;
    rows.data.assign(count * SVM_ROW, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double label = i % 3 == 0 ? -1.0 : 1.0;
        double* row = rows.data.data() + i * SVM_ROW;
        row[0] = label;
        for (int j = 1; j < SVM_ROW; ++j) {
            const double shift = j <= 40 ? 0.15 * label : 0.0;
            row[j] = std::fmax(-1.0, std::fmin(1.0, shift + (gen.Uniform() - 0.5)));
        }
    }
    return rows;
}

// Checks a dual solution against the problem independently of the trainer:
// bounds, the equality constraint, w from the multipliers, the largest
// violation of the optimality conditions at the returned bias against the
// reported precision, and, for a converged solution, that it is within the
// tolerance. Returns the largest violation found.
double CheckOptimality(const Rows& rows, const SvmDualSolution& s, double ratio,
                       bool converged = true) {
    const std::size_t n = rows.count();
    double lengthSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double square = 0.0;
        for (int j = 1; j < SVM_ROW; ++j) {
            const double x = static_cast<float>(rows.Row(i)[j]);
            square += x * x;
        }
        lengthSum += std::sqrt(square);
    }
    const double mean = lengthSum / static_cast<double>(n);
    EXPECT_NEAR(s.cost, 1.0 / (mean * mean), 1e-12 * s.cost);

    std::vector<double> w(SVM_ROW, 0.0);
    double balance = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = rows.Row(i)[0];
        const double bound = y > 0 ? ratio * s.cost : s.cost;
        EXPECT_GE(s.alpha[i], 0.0);
        EXPECT_LE(s.alpha[i], bound);
        if (s.inconsistent[i]) {
            EXPECT_EQ(s.alpha[i], 0.0);
        }
        balance += y * s.alpha[i];
        for (int j = 1; j < SVM_ROW; ++j) w[j] += s.alpha[i] * y * static_cast<float>(rows.Row(i)[j]);
    }
    EXPECT_NEAR(balance, 0.0, 1e-12);
    for (int j = 1; j < SVM_ROW; ++j) EXPECT_NEAR(s.weights[j], w[j], 1e-12);

    double worst = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s.inconsistent[i]) continue;
        const double y = rows.Row(i)[0];
        const double bound = y > 0 ? ratio * s.cost : s.cost;
        double f = -s.b;
        for (int j = 1; j < SVM_ROW; ++j) f += w[j] * static_cast<float>(rows.Row(i)[j]);
        const double margin = y * f;  // should be 1 for free multipliers
        double violation = 0.0;
        if (s.alpha[i] < bound) violation = std::fmax(violation, 1.0 - margin);
        if (s.alpha[i] > 0.0) violation = std::fmax(violation, margin - 1.0);
        worst = std::fmax(worst, violation);
    }
    if (converged) {
        EXPECT_LE(worst, EPSILON + 1e-9);
    }
    EXPECT_NEAR(s.finalPrecision, worst, 1e-9);
    return worst;
}

TEST(SvmLearnParameter, TheTwoSetsDifferOnlyInRemoval) {
    const SvmLearnParameter& p = LEARN_PARAMETER;
    EXPECT_EQ(p.learnType, 'c');
    EXPECT_EQ(p.costC, 0.0);
    EXPECT_EQ(p.positiveCostRatio, 0.5);
    EXPECT_TRUE(p.biasedHyperplane);
    EXPECT_EQ(p.kernelType, 0);
    EXPECT_EQ(p.epsilonCrit, 0.001);
    EXPECT_EQ(p.maxIter, 100000);
    EXPECT_TRUE(p.removeInconsistent);
    const SvmLearnParameter& k = LEARN_PARAMETER_KEEP_INCON;
    EXPECT_FALSE(k.removeInconsistent);
    EXPECT_EQ(k.learnType, p.learnType);
    EXPECT_EQ(k.costC, p.costC);
    EXPECT_EQ(k.positiveCostRatio, p.positiveCostRatio);
    EXPECT_EQ(k.biasedHyperplane, p.biasedHyperplane);
    EXPECT_EQ(k.kernelType, p.kernelType);
    EXPECT_EQ(k.epsilonCrit, p.epsilonCrit);
    EXPECT_EQ(k.maxIter, p.maxIter);
}

TEST(ScaleValue, Cases) {
    struct Case {
        double value, lower, upper, min, max, expected;
    };
    const Case cases[] = {
        {3.0, -1.0, 1.0, 3.0, 3.0, 3.0},     // constant column: raw value
        {-7.5, -1.0, 1.0, 3.0, 3.0, -7.5},   // constant column, even off the value
        {0.1, -1.0, 1.0, 0.1, 0.7, -1.0},    // minimum: exactly lower
        {0.7, -1.0, 1.0, 0.1, 0.7, 1.0},     // maximum: exactly upper
        {0.4, -1.0, 1.0, 0.1, 0.7, -1.0 + (0.4 - 0.1) * 2.0 / (0.7 - 0.1)},
        {2.0, -1.0, 1.0, 0.0, 1.0, 3.0},     // above the range: no clipping
        {-1.0, -1.0, 1.0, 0.0, 1.0, -3.0},   // below the range
        {5.0, 0.0, 1.0, 0.0, 10.0, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleValue(c.value, c.lower, c.upper, c.min, c.max), c.expected) << c.value;
}

TEST(SvmScale, RangesAndEdges) {
    Rows rows;
    rows.Add(1.0, {0.3, 5.0, 0.1});
    rows.Add(-1.0, {0.9, 5.0, 0.7});
    rows.Add(1.0, {0.5, 5.0, 0.3});
    std::vector<double> min(SVM_ROW), max(SVM_ROW);
    SvmScale(rows.data.data(), rows.count(), -1.0, 1.0, min.data(), max.data());
    EXPECT_EQ(min[0], 1.0);  // row 0's label
    EXPECT_EQ(max[0], 1.0);
    EXPECT_EQ(min[1], 0.3);
    EXPECT_EQ(max[1], 0.9);
    EXPECT_EQ(min[2], 5.0);
    EXPECT_EQ(max[2], 5.0);
    EXPECT_EQ(min[4], 0.0);  // an all-zero column
    EXPECT_EQ(max[4], 0.0);
    // Labels untouched; min and max of a column exactly -1 and 1.
    EXPECT_EQ(rows.Row(0)[0], 1.0);
    EXPECT_EQ(rows.Row(1)[0], -1.0);
    EXPECT_EQ(rows.Row(0)[1], -1.0);
    EXPECT_EQ(rows.Row(1)[1], 1.0);
    EXPECT_EQ(rows.Row(2)[1], ScaleValue(0.5, -1.0, 1.0, 0.3, 0.9));
    EXPECT_EQ(rows.Row(0)[3], -1.0);
    EXPECT_EQ(rows.Row(1)[3], 1.0);
    // The constant column keeps its raw values.
    for (std::size_t i = 0; i < rows.count(); ++i) EXPECT_EQ(rows.Row(i)[2], 5.0);
    EXPECT_EQ(rows.Row(0)[4], 0.0);

    // Classification rows: the training ranges, extrapolated outside them.
    Rows query;
    query.Add(0.0, {1.2, 4.0, 0.1});
    SvmClassifyScale(query.data.data(), 1, -1.0, 1.0, min.data(), max.data());
    EXPECT_EQ(query.Row(0)[0], 0.0);
    EXPECT_GT(query.Row(0)[1], 1.0);
    EXPECT_DOUBLE_EQ(query.Row(0)[1], 2.0);
    EXPECT_EQ(query.Row(0)[2], 4.0);  // constant column: raw, even off the training value
    EXPECT_EQ(query.Row(0)[3], -1.0);
    Rows below;
    below.Add(0.0, {0.0, 5.0, 0.1});
    SvmClassifyScale(below.data.data(), 1, -1.0, 1.0, min.data(), max.data());
    EXPECT_LT(below.Row(0)[1], -1.0);
}

TEST(SvmScale, SingleRowIsUnchanged) {
    Rows rows;
    rows.Add(-1.0, {0.25, -3.0, 7.0});
    const std::vector<double> before = rows.data;
    std::vector<double> min(SVM_ROW), max(SVM_ROW);
    SvmScale(rows.data.data(), 1, -1.0, 1.0, min.data(), max.data());
    EXPECT_EQ(rows.data, before);
    EXPECT_EQ(min, before);
    EXPECT_EQ(max, before);
}

TEST(SvmClassifyScale, EveryValueIsScaleValueBitForBit) {
    // Ranges with constant columns, and rows holding each column's minimum,
    // maximum, values inside and values outside the range.
    std::vector<double> min(SVM_ROW), max(SVM_ROW);
    for (int j = 1; j < SVM_ROW; ++j) {
        min[j] = std::sin(j) * 0.3 - 0.4;
        max[j] = j % 7 == 0 ? min[j] : min[j] + 0.01 + std::fabs(std::cos(3.0 * j));
    }
    for (double lower : {-1.0, 0.0}) {
        const double upper = 1.0;
        std::vector<double> rows(4 * SVM_ROW), expected(4 * SVM_ROW);
        for (int r = 0; r < 4; ++r)
            for (int j = 1; j < SVM_ROW; ++j) {
                const double inside = min[j] + (max[j] - min[j]) * (0.37 * r - 0.5) + 1e-3 * j;
                const double v = r == 0 ? min[j] : r == 1 ? max[j] : inside;
                rows[r * SVM_ROW + j] = v;
                expected[r * SVM_ROW + j] = ScaleValue(v, lower, upper, min[j], max[j]);
            }
        SvmClassifyScale(rows.data(), 4, lower, upper, min.data(), max.data());
        EXPECT_EQ(rows, expected) << lower;
    }
}

TEST(SvmScale, NoRowTouchesNothing) {
    std::vector<double> min(SVM_ROW, 7.0), max(SVM_ROW, 7.0);
    SvmScale(nullptr, 0, -1.0, 1.0, min.data(), max.data());
    EXPECT_EQ(min, std::vector<double>(SVM_ROW, 7.0));
    EXPECT_EQ(max, std::vector<double>(SVM_ROW, 7.0));
}

TEST(SvmLearn, MaximumMarginByHand) {
    const Rows rows = CornerSet();
    for (const SvmLearnParameter& parameter : {LEARN_PARAMETER, LEARN_PARAMETER_KEEP_INCON}) {
        SvmDualSolution s;
        ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), parameter, s));
        CheckOptimality(rows, s, 0.5);
        for (char flag : s.inconsistent) EXPECT_EQ(flag, 0);
        EXPECT_NEAR(s.weights[1], 1.0, 0.004);
        EXPECT_NEAR(s.weights[2], 1.0, 0.004);
        for (int j = 3; j < SVM_ROW; ++j) EXPECT_EQ(s.weights[j], 0.0);
        EXPECT_NEAR(s.b, 1.0, 0.004);
        EXPECT_NEAR(s.alpha[0], 0.5, 0.004);  // w = 0.5 (2, 0) + 0.5 (0, 2)
        EXPECT_NEAR(s.alpha[1], 0.5, 0.004);
        EXPECT_EQ(s.alpha[8], 0.0);           // (-1, -1) lies beyond the margin

        auto model = SvmLearn(rows.data.data(), rows.count(), parameter);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->weights.size(), static_cast<std::size_t>(SVM_ROW));
        EXPECT_EQ(model->b, s.b);
        EXPECT_EQ(model->finalPrecision, s.finalPrecision);
        const std::vector<double> f = Classify(rows, *model);
        EXPECT_NEAR(f[0], 1.0, 0.002);
        EXPECT_NEAR(f[1], 1.0, 0.002);
        EXPECT_NEAR(f[2], -1.0, 0.002);
        EXPECT_NEAR(f[8], -3.0, 0.01);
    }
}

TEST(SvmLearn, BiasSignFollowsTheSides) {
    // Positives at the origin, one negative at x1 = 2: the plane x1 = 1 with
    // the +1 side towards the origin, so w1 = -1 and b = -1.
    Rows rows;
    for (int k = 0; k < 3; ++k) rows.Add(1.0, {0.0});
    rows.Add(-1.0, {2.0});
    auto model = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(model->weights[1], -1.0, 0.004);
    EXPECT_NEAR(model->b, -1.0, 0.004);
    const std::vector<double> f = Classify(rows, *model);
    EXPECT_NEAR(f[0], 1.0, 0.002);
    EXPECT_NEAR(f[3], -1.0, 0.002);

    // The mirror set: the +1 side away from the origin, b = +1.
    Rows mirror;
    for (int k = 0; k < 3; ++k) mirror.Add(-1.0, {0.0});
    mirror.Add(1.0, {2.0});
    auto other = SvmLearn(mirror.data.data(), mirror.count(), LEARN_PARAMETER);
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(other->weights[1], 1.0, 0.004);
    EXPECT_NEAR(other->b, 1.0, 0.004);
}

TEST(SvmLearn, MislabelledExampleIsRemovedOrKept) {
    // Positives at x1 = 2 and beyond, negatives at x1 = 0 and below: the widest
    // margin is x1 = 1 (w = (1, 0), b = 1). The negative at (1.5, 1) lies on the
    // positive side, and no positive can pull w back along x2.
    Rows rows;
    rows.Add(1.0, {2.0, 0.2});
    rows.Add(1.0, {2.0, -0.2});
    rows.Add(1.0, {2.2, 0.0});
    rows.Add(1.0, {2.0, 0.0});
    for (double x2 : {0.2, -0.2, 0.0, 0.1, -0.1}) rows.Add(-1.0, {0.0, x2});
    rows.Add(-1.0, {-0.2, 0.0});
    rows.Add(-1.0, {1.5, 1.0});
    const std::size_t odd = rows.count() - 1;

    SvmDualSolution kept;
    ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), LEARN_PARAMETER_KEEP_INCON, kept));
    for (char flag : kept.inconsistent) EXPECT_EQ(flag, 0);
    EXPECT_EQ(kept.rounds, 1);
    EXPECT_EQ(kept.alpha[odd], kept.cost);  // at its bound
    CheckOptimality(rows, kept, 0.5);

    SvmDualSolution removed;
    ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), LEARN_PARAMETER, removed));
    EXPECT_EQ(removed.inconsistent[odd], 1);
    EXPECT_EQ(removed.alpha[odd], 0.0);
    EXPECT_GE(removed.rounds, 2);
    EXPECT_EQ(removed.cost, kept.cost);  // the penalty stays that of all rows
    CheckOptimality(rows, removed, 0.5);
    EXPECT_NEAR(removed.weights[1], 1.0, 0.004);
    EXPECT_NEAR(removed.weights[2], 0.0, 0.004);
    EXPECT_NEAR(removed.b, 1.0, 0.004);

    auto modelRemoved = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
    auto modelKept = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER_KEEP_INCON);
    ASSERT_NE(modelRemoved, nullptr);
    ASSERT_NE(modelKept, nullptr);
    const std::vector<double> fRemoved = Classify(rows, *modelRemoved);
    const std::vector<double> fKept = Classify(rows, *modelKept);
    // Ignored, the mislabelled negative scores as its place says (1.5 - 1);
    // kept, it tilts the plane (w2 < 0) until it scores negative itself.
    EXPECT_NEAR(fRemoved[odd], 0.5, 0.004);
    EXPECT_LT(modelKept->weights[2], -0.5);
    EXPECT_LT(fKept[odd], 0.0);
    EXPECT_NEAR(fRemoved[1], 1.0, 0.002);
}

TEST(SvmLearn, OneClassGivesConstantDecision) {
    struct Case {
        double label;
        double expected;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{-1.0, -1.0}}) {
        Rows rows;
        rows.Add(c.label, {0.5, -0.2});
        rows.Add(c.label, {-0.1, 0.9, 0.3});
        auto model = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->finalPrecision, 0.0);
        EXPECT_EQ(model->supportVectors, 0u);
        Rows query = rows;
        query.Add(0.0, {-1.0, 1.0, 1.0});
        for (double f : Classify(query, *model)) EXPECT_EQ(f, c.expected);
    }
}

TEST(SvmLearn, RemovalThatLeavesOneClass) {
    // One positive on top of three negatives is at its bound and removed; only
    // negatives remain, so every decision value is -1.
    Rows rows;
    for (int k = 0; k < 3; ++k) rows.Add(-1.0, {1.0, 0.0});
    rows.Add(1.0, {1.0, 0.0});
    SvmDualSolution s;
    ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), LEARN_PARAMETER, s));
    EXPECT_EQ(s.inconsistent[3], 1);
    auto model = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
    ASSERT_NE(model, nullptr);
    for (double f : Classify(rows, *model)) EXPECT_EQ(f, -1.0);
}

TEST(SvmLearn, EveryRowAtItsBoundKeepsTheSolution) {
    // Two positives and one negative on one point: every multiplier sits at its
    // bound (2 x C/2 = C). Removing them all would leave nothing, so the
    // solution stays as it is: w = 0 and every condition holds with b = 0.
    Rows rows;
    rows.Add(1.0, {0.5, 0.5});
    rows.Add(1.0, {0.5, 0.5});
    rows.Add(-1.0, {0.5, 0.5});
    SvmDualSolution s;
    ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), LEARN_PARAMETER, s));
    for (char flag : s.inconsistent) EXPECT_EQ(flag, 0);
    EXPECT_NEAR(s.alpha[2], s.cost, 1e-15);
    EXPECT_NEAR(s.b, 0.0, 1e-12);
    EXPECT_EQ(s.finalPrecision, 0.0);
}

TEST(SvmLearn, ImpossibleTrainingGivesNoModel) {
    EXPECT_EQ(SvmLearn(nullptr, 0, LEARN_PARAMETER), nullptr);
    Rows rows = CornerSet();
    EXPECT_EQ(SvmLearn(rows.data.data(), 0, LEARN_PARAMETER), nullptr);
    const struct {
        int column;
        double value;
    } faults[] = {
        {3, std::numeric_limits<double>::quiet_NaN()},
        {3, std::numeric_limits<double>::infinity()},
        {3, 1e39},  // finite, but not in single precision
        {0, 0.0},   // an unlabelled training row
    };
    for (const auto& fault : faults) {
        Rows bad = CornerSet();
        bad.data[2 * SVM_ROW + fault.column] = fault.value;
        EXPECT_EQ(SvmLearn(bad.data.data(), bad.count(), LEARN_PARAMETER), nullptr)
            << fault.column << " " << fault.value;
    }
    // Both classes, but every vector zero: no length to set the penalty by.
    Rows zero;
    zero.Add(1.0, {});
    zero.Add(-1.0, {});
    EXPECT_EQ(SvmLearn(zero.data.data(), zero.count(), LEARN_PARAMETER), nullptr);
    SvmLearnParameter other = LEARN_PARAMETER;
    other.kernelType = 2;
    EXPECT_EQ(SvmLearn(rows.data.data(), rows.count(), other), nullptr);
}

TEST(SvmLearn, OptimalityOnRandomProblem) {
    const Rows rows = RandomSet(400, 12345);
    for (const SvmLearnParameter& parameter : {LEARN_PARAMETER, LEARN_PARAMETER_KEEP_INCON}) {
        SvmDualSolution s;
        ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), parameter, s));
        EXPECT_TRUE(s.converged);
        CheckOptimality(rows, s, 0.5);
        std::size_t atBound = 0;
        for (std::size_t i = 0; i < rows.count(); ++i) {
            const double bound = rows.Row(i)[0] > 0 ? 0.5 * s.cost : s.cost;
            if (!s.inconsistent[i] && s.alpha[i] >= bound - 1e-15) ++atBound;
        }
        if (parameter.removeInconsistent) {
            EXPECT_EQ(atBound, 0u);
        }
    }
}

TEST(SvmLearn, IterationLimitReportsTheRemainingViolation) {
    const Rows rows = RandomSet(300, 4242);
    SvmLearnParameter parameter = LEARN_PARAMETER_KEEP_INCON;
    parameter.maxIter = 1;  // stop at the first step that does not shrink the gap
    SvmDualSolution s;
    ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), parameter, s));
    EXPECT_FALSE(s.converged);
    const double worst = CheckOptimality(rows, s, 0.5, false);
    EXPECT_GT(worst, EPSILON);
    auto model = SvmLearn(rows.data.data(), rows.count(), parameter);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->finalPrecision, s.finalPrecision);
}

TEST(SvmLearn, SameInputSameModel) {
    const Rows rows = RandomSet(300, 777);
    auto first = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
    auto second = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->weights, second->weights);
    EXPECT_EQ(first->b, second->b);
    EXPECT_EQ(first->finalPrecision, second->finalPrecision);
}

// The threads share rows, features and Gram columns: the multipliers, the
// model and even the solver's step counts are those of one thread, also
// through rounds that remove inconsistent rows.
TEST(SvmSolveDual, ThreadsGiveTheSameSolutionBitForBit) {
    const Rows rows = RandomSet(900, 2024);
    for (const SvmLearnParameter& parameter : {LEARN_PARAMETER, LEARN_PARAMETER_KEEP_INCON}) {
        SvmDualSolution serial;
        ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), parameter, serial, 1));
        if (parameter.removeInconsistent) {
            EXPECT_GT(serial.rounds, 1);  // removals happen, so they are compared too
        }
        for (int threads : {2, 3, 8}) {
            SvmDualSolution parallel;
            ASSERT_TRUE(SvmSolveDual(rows.data.data(), rows.count(), parameter, parallel, threads));
            EXPECT_EQ(parallel.alpha, serial.alpha) << threads;
            EXPECT_EQ(parallel.inconsistent, serial.inconsistent) << threads;
            EXPECT_EQ(parallel.weights, serial.weights) << threads;
            EXPECT_EQ(parallel.b, serial.b) << threads;
            EXPECT_EQ(parallel.finalPrecision, serial.finalPrecision) << threads;
            EXPECT_EQ(parallel.iterations, serial.iterations) << threads;
            EXPECT_EQ(parallel.checks, serial.checks) << threads;
            EXPECT_EQ(parallel.rounds, serial.rounds) << threads;
            EXPECT_EQ(parallel.workingSet, serial.workingSet) << threads;
        }
    }
}

// Ranges and scaled rows the same bits on any number of threads, a NaN
// included (a range that meets it first keeps it; later ones pass it over).
TEST(SvmScale, ThreadsGiveTheSameBits) {
    Rows rows = RandomSet(300, 31);
    rows.data[0 * SVM_ROW + 5] = std::nan("");
    rows.data[7 * SVM_ROW + 600] = std::nan("");
    const auto scaled = [&](int threads) {
        std::vector<double> data = rows.data;
        std::vector<double> min(SVM_ROW), max(SVM_ROW);
        SvmScale(data.data(), rows.count(), -1.0, 1.0, min.data(), max.data(), threads);
        data.insert(data.end(), min.begin(), min.end());
        data.insert(data.end(), max.begin(), max.end());
        return data;
    };
    const std::vector<double> serial = scaled(1);
    for (int threads : {2, 8}) {
        const std::vector<double> parallel = scaled(threads);
        ASSERT_EQ(parallel.size(), serial.size());
        EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), serial.size() * sizeof(double)), 0) << threads;
    }
}

TEST(SvmClassify, RepeatableAndRowByRow) {
    const Rows rows = RandomSet(200, 99);
    auto model = SvmLearn(rows.data.data(), rows.count(), LEARN_PARAMETER);
    ASSERT_NE(model, nullptr);
    const std::vector<double> first = Classify(rows, *model);
    const std::vector<double> second = Classify(rows, *model);
    EXPECT_EQ(first, second);
    for (std::size_t i = 0; i < rows.count(); ++i) {
        double one;
        SvmClassify(rows.Row(i), 1, *model, &one);
        EXPECT_EQ(one, first[i]);
        EXPECT_EQ(SvmDecision(rows.Row(i), *model), first[i]);
    }
    // The row's values count in single precision.
    Rows query;
    query.Add(0.0, {0.1, 0.2, 0.3});
    Rows rounded = query;
    for (int j = 1; j < SVM_ROW; ++j) rounded.data[j] = static_cast<float>(query.data[j]);
    EXPECT_EQ(Classify(query, *model), Classify(rounded, *model));
}

}  // namespace

}  // namespace vaskel::bacterial
