#include "bacterial/default/fisher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vaskel::bacterial {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Agaus, SolvesSystemWithKnownSolution) {
    std::vector<double> a{2, 1, -1, -3, -1, 2, -2, 1, 2};
    std::vector<double> b{8, -11, -3};
    ASSERT_EQ(Agaus(a.data(), b.data(), 3), 1);
    EXPECT_NEAR(b[0], 2.0, 1e-12);
    EXPECT_NEAR(b[1], 3.0, 1e-12);
    EXPECT_NEAR(b[2], -1.0, 1e-12);
}

TEST(Agaus, UndoesColumnExchanges) {
    // The pivot 4 lies at row 1, column 1: both a row and a column exchange.
    std::vector<double> a{1, 2, 3, 4};
    std::vector<double> b{5, 11};  // x = (1, 2)
    ASSERT_EQ(Agaus(a.data(), b.data(), 2), 1);
    EXPECT_NEAR(b[0], 1.0, 1e-12);
    EXPECT_NEAR(b[1], 2.0, 1e-12);
}

TEST(Agaus, SingularSystemFails) {
    std::vector<double> a{1, 2, 2, 4};
    std::vector<double> b{1, 2};
    EXPECT_EQ(Agaus(a.data(), b.data(), 2), 0);
    std::vector<double> zero(9, 0.0), rhs(3, 1.0);
    EXPECT_EQ(Agaus(zero.data(), rhs.data(), 3), 0);
}

TEST(Agaus, SingleUnknownOnlyDivides) {
    double a = 4, b = 2;
    ASSERT_EQ(Agaus(&a, &b, 1), 1);
    EXPECT_EQ(b, 0.5);
    for (double pivot : {0.0, NaN}) {
        double p = pivot, r = 1;
        EXPECT_EQ(Agaus(&p, &r, 1), 0);
    }
}

TEST(Agaus, NotANumberPivotFails) {
    std::vector<double> a{NaN, NaN, NaN, NaN};
    std::vector<double> b{1, 1};
    EXPECT_EQ(Agaus(a.data(), b.data(), 2), 0);
}

TEST(Agaus, TiesGoToTheFirstEntryInRowThenColumnOrder) {
    // All entries of equal size: pivot a[0][0], nothing exchanged, so a[1][1]
    // becomes -1 - 1 * 1 = -2 (another pivot would leave +2 there).
    std::vector<double> a{1, 1, 1, -1};
    std::vector<double> b{3, 1};
    ASSERT_EQ(Agaus(a.data(), b.data(), 2), 1);
    EXPECT_EQ(a[1], 1.0);
    EXPECT_EQ(a[3], -2.0);
    EXPECT_EQ(b[0], 2.0);
    EXPECT_EQ(b[1], 1.0);
    // |3| at (0, 1) and at (1, 0): row order first, so columns are exchanged,
    // not rows; a[1][1] then holds -3 - 2 / 3 (the other choice gives +11/3).
    std::vector<double> c{1, 3, -3, 2};
    std::vector<double> d{7, 1};  // x = (1, 2)
    ASSERT_EQ(Agaus(c.data(), d.data(), 2), 1);
    EXPECT_DOUBLE_EQ(c[3], -3.0 - 2.0 / 3.0);
    EXPECT_NEAR(d[0], 1.0, 1e-12);
    EXPECT_NEAR(d[1], 2.0, 1e-12);
}

// Two small classes of start-feature rows (6 columns, 2 used).
struct Classes {
    std::vector<double> a{1.0, 2.0, 0, 0, 0, 0, 2.0, 3.5, 0, 0, 0, 0,
                          1.5, 2.5, 0, 0, 0, 0, 2.5, 3.0, 0, 0, 0, 0};
    std::vector<double> b{-1.0, 0.5, 0, 0, 0, 0, 0.0, -0.5, 0, 0, 0, 0, -0.5, 1.0, 0, 0, 0, 0};
    std::size_t nA = 4, nB = 3;
};

double Value(const double* coefficient, const double* row, unsigned p) {
    double v = coefficient[p];
    for (unsigned i = 0; i < p; ++i) v += coefficient[i] * row[i];
    return v;
}

TEST(Fisher, UnitLengthAndClassASideIsPositive) {
    Classes k;
    double c[3];
    ASSERT_TRUE(FisherStart(k.nA, k.nB, k.a.data(), k.b.data(), 2, c));
    EXPECT_NEAR(c[0] * c[0] + c[1] * c[1] + c[2] * c[2], 1.0, 1e-12);
    for (std::size_t r = 0; r < k.nA; ++r) EXPECT_GT(Value(c, &k.a[r * 6], 2), 0.0);
    for (std::size_t r = 0; r < k.nB; ++r) EXPECT_LT(Value(c, &k.b[r * 6], 2), 0.0);
}

TEST(Fisher, SwappingTheClassesNegatesEveryCoefficient) {
    Classes k;
    double ab[3], ba[3];
    ASSERT_TRUE(FisherStart(k.nA, k.nB, k.a.data(), k.b.data(), 2, ab));
    ASSERT_TRUE(FisherStart(k.nB, k.nA, k.b.data(), k.a.data(), 2, ba));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ba[i], -ab[i]);
}

TEST(Fisher, SingleVariable) {
    const std::vector<double> a{1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    const std::vector<double> b{-1, 0, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0};
    double c[2];
    ASSERT_TRUE(FisherStart(2, 2, a.data(), b.data(), 1, c));
    EXPECT_DOUBLE_EQ(c[0], 1.0);  // w > 0 and the midpoint 0 gives no constant
    EXPECT_EQ(c[1], 0.0);
}

TEST(Fisher, FailuresLeaveTheCoefficientsUntouched) {
    Classes k;
    const std::vector<double> sentinel{42, 42, 42};
    // A constant column: the scatter matrix is singular.
    std::vector<double> a = k.a, b = k.b;
    for (std::size_t r = 0; r < k.nA; ++r) a[r * 6 + 1] = 7;
    for (std::size_t r = 0; r < k.nB; ++r) b[r * 6 + 1] = 7;
    // Equal means (1, 1) in every variable, regular scatter: w = 0, no boundary.
    const std::vector<double> e1{0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0};
    const std::vector<double> e2{1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0};
    // A not-a-number feature.
    std::vector<double> n = k.a;
    n[0] = NaN;
    struct Case {
        std::size_t nA, nB;
        const double *xA, *xB;
    };
    for (const Case& c : {Case{k.nA, k.nB, a.data(), b.data()}, Case{3, 4, e1.data(), e2.data()},
                          Case{k.nA, k.nB, n.data(), k.b.data()}, Case{0, k.nB, k.a.data(), k.b.data()},
                          Case{k.nA, 0, k.a.data(), k.b.data()}}) {
        std::vector<double> coefficient = sentinel;
        EXPECT_FALSE(FisherStart(c.nA, c.nB, c.xA, c.xB, 2, coefficient.data()));
        EXPECT_EQ(coefficient, sentinel);
    }
}

TEST(Fisher, ReadsOnlyTheFirstColumnsOfWideRows) {
    Classes k;
    std::vector<double> a(k.nA * FISHER_ROW_WIDTH, NaN), b(k.nB * FISHER_ROW_WIDTH, NaN);
    for (std::size_t r = 0; r < k.nA; ++r)
        for (int i = 0; i < 2; ++i) a[r * FISHER_ROW_WIDTH + i] = k.a[r * 6 + i];
    for (std::size_t r = 0; r < k.nB; ++r)
        for (int i = 0; i < 2; ++i) b[r * FISHER_ROW_WIDTH + i] = k.b[r * 6 + i];
    double wide[3], narrow[3];
    ASSERT_TRUE(Fisher(k.nA, k.nB, a.data(), b.data(), 2, wide));
    ASSERT_TRUE(FisherStart(k.nA, k.nB, k.a.data(), k.b.data(), 2, narrow));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wide[i], narrow[i]);
}

}  // namespace

}  // namespace vaskel::bacterial
