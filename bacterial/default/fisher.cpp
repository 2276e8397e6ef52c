/*
 * Fits a linear boundary between two classes of rows. Discriminant solves (scatter A + scatter B)
 * w = mean A - mean B for the weights, then picks the constant that puts score zero midway between
 * the two means. Fisher and FisherStart differ only in the row stride they pass on. Agaus solves
 * the system in place on flat row-major arrays: it clears one column after another below a chosen
 * pivot, substitutes backwards and undoes the column exchanges.
 */
#include "bacterial/default/fisher.h"

#include <cmath>
#include <utility>
#include <vector>

namespace vaskel::bacterial {

namespace {

// Column means of the first p columns of n rows of the given stride.
std::vector<double> ClassMeans(std::size_t n, const double* x, std::size_t stride, unsigned p) {
    std::vector<double> mean(p, 0.0);
    for (unsigned i = 0; i < p; ++i) {
        double sum = 0.0;
        for (std::size_t r = 0; r < n; ++r) sum += x[r * stride + i];
        // Discriminant turns away n = 0 before it gets here, so the division is defined.
        mean[i] = sum / double(n);
    }
    return mean;
}

// Scatter matrix (p x p, not divided by n) of one class about its mean.
std::vector<double> Scatter(std::size_t n, const double* x, std::size_t stride, unsigned p,
                            const std::vector<double>& mean) {
    std::vector<double> s(std::size_t(p) * p, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        const double* row = x + r * stride;
        for (unsigned j = 0; j < p; ++j) {
            const double dj = row[j] - mean[j];
            for (unsigned k = 0; k < p; ++k) s[j * p + k] += dj * (row[k] - mean[k]);
        }
    }
    return s;
}

// The discriminant for any row stride; Fisher and FisherStart differ only in it.
bool Discriminant(std::size_t nA, std::size_t nB, const double* xA, const double* xB,
                  std::size_t stride, unsigned p, double* coefficient) {
    if (nA == 0 || nB == 0 || p == 0) return false;
    const std::vector<double> mA = ClassMeans(nA, xA, stride, p);
    const std::vector<double> mB = ClassMeans(nB, xB, stride, p);
    std::vector<double> s = Scatter(nA, xA, stride, p, mA);
    const std::vector<double> sB = Scatter(nB, xB, stride, p, mB);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = s[i] + sB[i];
    std::vector<double> w(p);
    for (unsigned i = 0; i < p; ++i) w[i] = mA[i] - mB[i];
    // w goes in as the difference of the means and comes out as the weights. A feature that equals
    // its class mean in each row of both classes leaves a zero row and column in s, which makes
    // the system singular.
    if (Agaus(s.data(), w.data(), int(p)) == 0) return false;

    // The constant makes the midpoint of the means score 0. With one feature, means 3 and 1 and s
    // = 2: w = 2 / 2 = 1 and c = -0.5 * 4 = -2, so x = 2 scores 0 and class A's mean scores +1.
    double sum = 0.0;
    for (unsigned i = 0; i < p; ++i) sum += (mA[i] + mB[i]) * w[i];
    const double c = -0.5 * sum;
    double ww = 0.0;
    for (unsigned i = 0; i < p; ++i) ww += w[i] * w[i];
    const double ss = c * c + ww;
    // Equal class means give w = 0 and c = 0: there is no boundary to write.
    if (!(ss > 0.0)) return false;
    const double norm = std::sqrt(ss);
    std::vector<double> result(p + 1);
    for (unsigned i = 0; i < p; ++i) result[i] = w[i] / norm;
    result[p] = c / norm;
    // An infinite weight passes the ss test, but infinity over infinity is NaN. Checking before
    // the copy keeps the caller's array untouched on failure.
    for (double v : result)
        if (std::isnan(v)) return false;
    for (unsigned i = 0; i <= p; ++i) coefficient[i] = result[i];
    return true;
}

// Largest |a[r][c]| over r, c in i..n-1; the first in row-then-column order wins ties.
double FindPivot(const double* a, int n, int i, int& row, int& column) {
    // A NaN never compares greater, so a block of zeros and NaNs gives 0, which Agaus takes as
    // singular.
    double best = 0.0;
    row = column = i;
    for (int r = i; r < n; ++r)
        for (int c = i; c < n; ++c) {
            const double v = std::fabs(a[r * n + c]);
            if (v > best) {
                best = v;
                row = r;
                column = c;
            }
        }
    return best;
}

// Brings the pivot to a[i][i]: whole columns are exchanged, rows only from column i on.
void MovePivot(double* a, double* b, int n, int i, int row, int column) {
    // Rows above i take part too, because back substitution still reads their entries in these
    // columns.
    if (column != i)
        for (int r = 0; r < n; ++r) std::swap(a[r * n + i], a[r * n + column]);
    if (row != i) {
        for (int c = i; c < n; ++c) std::swap(a[i * n + c], a[row * n + c]);
        std::swap(b[i], b[row]);
    }
}

void Eliminate(double* a, double* b, int n, int i) {
    // The diagonal 1 and the zeros below it are implied, not stored: column i keeps stale values
    // from row i down, and nothing reads them again.
    const double pivot = a[i * n + i];
    for (int j = i + 1; j < n; ++j) a[i * n + j] /= pivot;
    b[i] /= pivot;
    for (int r = i + 1; r < n; ++r) {
        const double f = a[r * n + i];
        for (int k = i + 1; k < n; ++k) a[r * n + k] -= f * a[i * n + k];
        b[r] -= f * b[i];
    }
}

}  // namespace

bool Fisher(std::size_t nA, std::size_t nB, const double* xA, const double* xB,
            unsigned paraNumber, double* coefficient) {
    return Discriminant(nA, nB, xA, xB, FISHER_ROW_WIDTH, paraNumber, coefficient);
}

bool FisherStart(std::size_t nA, std::size_t nB, const double* xA, const double* xB,
                 unsigned paraNumber, double* coefficient) {
    return Discriminant(nA, nB, xA, xB, FISHER_START_ROW_WIDTH, paraNumber, coefficient);
}

int Agaus(double* a, double* b, int n) {
    if (n <= 0) return 0;
    std::vector<int> exchanged(n);
    for (int i = 0; i < n - 1; ++i) {
        int row = i, column = i;
        if (!(FindPivot(a, n, i, row, column) > 0.0)) return 0;
        exchanged[i] = column;
        MovePivot(a, b, n, i, row, column);
        Eliminate(a, b, n, i);
    }
    // The last step has a single candidate left, so it needs no search, only the same test for
    // zero.
    const double last = a[(n - 1) * n + (n - 1)];
    if (!(std::fabs(last) > 0.0)) return 0;
    b[n - 1] /= last;
    for (int i = n - 2; i >= 0; --i) {
        double sum = 0.0;
        for (int j = i + 1; j < n; ++j) sum += a[i * n + j] * b[j];
        b[i] -= sum;
    }
    exchanged[n - 1] = n - 1;
    // Exchanging columns renumbered the unknowns, so the exchanges are undone last to first. With
    // exchanged = {2, 2, 2}, b[1] and b[2] are swapped first, then b[0] and b[2].
    for (int k = n - 1; k >= 0; --k)
        if (exchanged[k] != k) std::swap(b[k], b[exchanged[k]]);
    return 1;
}

}  // namespace vaskel::bacterial
