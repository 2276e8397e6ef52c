#include "svm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Training vectors are packed in panels of PANEL rows, feature by feature:
// the value of row r, feature t of a panel sits at [t * PANEL + r]. Rows past
// the last training row are zero.
constexpr std::size_t PANEL = 8;
constexpr std::size_t PANEL_SIZE = PANEL * SVM_FEATURES;

// A multiplier this close to its upper bound counts as at the bound.
constexpr double AT_BOUND = 1e-15;
// Curvature used for a pair of equal vectors, whose true curvature is 0.
constexpr double TAU = 1e-12;

struct TrainingSet {
    std::size_t count = 0;
    std::vector<double> label;   // +1 or -1
    std::vector<float> packed;  // panels of the single-precision values
};

// State of the dual problem in signed multipliers beta = y alpha:
// minimise 1/2 beta' K beta - y' beta subject to sum(beta) = 0 and
// lower <= beta <= upper. The gradient K beta - y equals w . x - y.
struct DualState {
    std::vector<double> beta;
    std::vector<double> gradient;
    std::vector<double> lower;   // 0 for positive rows, -C for negative rows
    std::vector<double> upper;   // ratio x C for positive rows, 0 for negative rows
    std::vector<char> active;    // 0: excluded as inconsistent
};

// Smallest gradient among the multipliers that may grow (with its index) and
// largest among those that may shrink; the optimality gap is their difference.
struct Extremes {
    std::ptrdiff_t up = -1;
    double lowestUp = std::numeric_limits<double>::infinity();
    double highestDown = -std::numeric_limits<double>::infinity();
    bool hasDown = false;
};

bool LoadTrainingSet(const double* rows, std::size_t count, TrainingSet& set) {
    const std::size_t panels = (count + PANEL - 1) / PANEL;
    set.count = count;
    set.label.assign(count, 0.0);
    set.packed.assign(panels * PANEL_SIZE, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const double* row = rows + i * SVM_ROW;
        if (row[0] > 0.0) {
            set.label[i] = 1.0;
        } else if (row[0] < 0.0) {
            set.label[i] = -1.0;
        } else {
            return false;  // unlabelled or NaN label
        }
        float* panel = set.packed.data() + (i / PANEL) * PANEL_SIZE + i % PANEL;
        for (int t = 0; t < SVM_FEATURES; ++t) {
            const float value = static_cast<float>(row[t + 1]);
            if (!std::isfinite(value)) return false;
            panel[t * PANEL] = value;
        }
    }
    return true;
}

// Dot products of vector x with the PANEL vectors of a panel. Every product
// is summed as (sum over even features) + (sum over odd features), each part
// in feature order; products of single-precision values are exact in double.
void PanelProducts(const double* x, const float* panel, double out[PANEL]) {
    double even[PANEL] = {};
    double odd[PANEL] = {};
    int t = 0;
    // Two features per step: sixteen independent sums that stay in registers
    // and vectorise over the panel's vectors.
    for (; t + 1 < SVM_FEATURES; t += 2) {
        const double a0 = x[t];
        const double a1 = x[t + 1];
        const float* p0 = panel + t * PANEL;
        const float* p1 = p0 + PANEL;
#pragma GCC unroll 8
        for (std::size_t s = 0; s < PANEL; ++s) {
            even[s] += a0 * static_cast<double>(p0[s]);
            odd[s] += a1 * static_cast<double>(p1[s]);
        }
    }
    for (; t < SVM_FEATURES; ++t) {
        const float* p0 = panel + t * PANEL;
        for (std::size_t s = 0; s < PANEL; ++s) even[s] += x[t] * static_cast<double>(p0[s]);
    }
    for (std::size_t s = 0; s < PANEL; ++s) out[s] = even[s] + odd[s];
}

// Training vector i in double precision.
void UnpackVector(const TrainingSet& set, std::size_t i, double* x) {
    const float* panel = set.packed.data() + (i / PANEL) * PANEL_SIZE + i % PANEL;
    for (int t = 0; t < SVM_FEATURES; ++t) x[t] = panel[t * PANEL];
}

// Rows of the Gram matrix, computed when first asked for and kept. Every
// entry comes from PanelProducts, so the matrix is exactly symmetric.
struct KernelRows {
    const TrainingSet* set = nullptr;
    std::vector<std::vector<double>> row;  // empty until computed
    std::vector<double> diag;
};

void InitKernelRows(const TrainingSet& set, KernelRows& kernel) {
    kernel.set = &set;
    kernel.row.assign(set.count, {});
    kernel.diag.resize(set.count);
    double x[SVM_FEATURES];
    double block[PANEL];
    for (std::size_t i = 0; i < set.count; ++i) {
        UnpackVector(set, i, x);
        PanelProducts(x, set.packed.data() + (i / PANEL) * PANEL_SIZE, block);
        kernel.diag[i] = block[i % PANEL];
    }
}

const double* KernelRow(KernelRows& kernel, std::size_t i) {
    std::vector<double>& out = kernel.row[i];
    if (!out.empty()) return out.data();
    const TrainingSet& set = *kernel.set;
    out.resize(set.count);
    double x[SVM_FEATURES];
    UnpackVector(set, i, x);
    double block[PANEL];
    for (std::size_t first = 0; first < set.count; first += PANEL) {
        PanelProducts(x, set.packed.data() + (first / PANEL) * PANEL_SIZE, block);
        const std::size_t used = std::min(PANEL, set.count - first);
        for (std::size_t s = 0; s < used; ++s) out[first + s] = block[s];
    }
    return out.data();
}

// w . x over the 765 features of a sample row, the row's values taken in
// single precision.
double DecisionDot(const double* weights, const double* row) {
    // Eight partial sums in a fixed order: vectorises and gives the same value
    // on every machine.
    double sum[8] = {};
    int j = 1;
    for (; j + 8 <= SVM_ROW; j += 8) {
        for (int p = 0; p < 8; ++p)
            sum[p] += weights[j + p] * static_cast<double>(static_cast<float>(row[j + p]));
    }
    for (int p = 0; j < SVM_ROW; ++j, ++p)
        sum[p] += weights[j] * static_cast<double>(static_cast<float>(row[j]));
    return ((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]));
}

Extremes FindExtremes(const DualState& state) {
    Extremes e;
    const std::size_t n = state.beta.size();
    for (std::size_t t = 0; t < n; ++t) {
        if (!state.active[t]) continue;
        const double g = state.gradient[t];
        if (state.beta[t] < state.upper[t] && g < e.lowestUp) {
            e.lowestUp = g;
            e.up = static_cast<std::ptrdiff_t>(t);
        }
        if (state.beta[t] > state.lower[t]) {
            e.hasDown = true;
            if (g > e.highestDown) e.highestDown = g;
        }
    }
    return e;
}

// Violation of the optimality conditions at the best bias (half the gap), or
// 0 when every condition holds.
double HalfGap(const Extremes& e) {
    if (e.up < 0 || !e.hasDown) return 0.0;
    return std::max(0.0, 0.5 * (e.highestDown - e.lowestUp));
}

// The bias that minimises the largest violation.
double Bias(const Extremes& e) {
    if (e.up < 0) return e.highestDown;
    if (!e.hasDown) return e.lowestUp;
    return 0.5 * (e.lowestUp + e.highestDown);
}

// Second-order choice of the partner j of i among the multipliers that may
// shrink: the largest decrease of the objective for the pair. -1 when none.
std::ptrdiff_t SelectPartner(const DualState& state, const double* kernelI, const double* diag,
                             std::size_t i) {
    const std::size_t n = state.beta.size();
    const double gi = state.gradient[i];
    std::ptrdiff_t j = -1;
    double bestGain = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
        if (!state.active[t] || !(state.beta[t] > state.lower[t])) continue;
        const double d = state.gradient[t] - gi;
        if (!(d > 0.0)) continue;
        double curvature = (diag[i] + diag[t]) - 2.0 * kernelI[t];
        if (!(curvature > 0.0)) curvature = TAU;
        const double gain = d * d / curvature;
        if (gain > bestGain) {
            bestGain = gain;
            j = static_cast<std::ptrdiff_t>(t);
        }
    }
    return j;
}

// Moves beta[i] up and beta[j] down by the same step, the pair's minimiser
// clipped to the bounds, and updates the gradient.
void StepPair(DualState& state, KernelRows& kernel, std::size_t i, std::size_t j) {
    const std::size_t n = state.beta.size();
    const double* diag = kernel.diag.data();
    const double* kernelI = KernelRow(kernel, i);
    const double* kernelJ = KernelRow(kernel, j);
    double curvature = (diag[i] + diag[j]) - 2.0 * kernelI[j];
    if (!(curvature > 0.0)) curvature = TAU;
    const double step = (state.gradient[j] - state.gradient[i]) / curvature;
    const double roomI = state.upper[i] - state.beta[i];
    const double roomJ = state.beta[j] - state.lower[j];
    double newI;
    double newJ;
    if (step >= roomI || step >= roomJ) {
        // Clipped: the limiting multiplier lands exactly on its bound.
        if (roomI <= roomJ) {
            newI = state.upper[i];
            newJ = roomI == roomJ ? state.lower[j] : state.beta[j] - roomI;
        } else {
            newJ = state.lower[j];
            newI = state.beta[i] + roomJ;
        }
    } else {
        newI = state.beta[i] + step;
        newJ = state.beta[j] - step;
    }
    newI = std::min(std::max(newI, state.lower[i]), state.upper[i]);
    newJ = std::min(std::max(newJ, state.lower[j]), state.upper[j]);
    const double deltaI = newI - state.beta[i];
    const double deltaJ = newJ - state.beta[j];
    state.beta[i] = newI;
    state.beta[j] = newJ;
    double* gradient = state.gradient.data();
    for (std::size_t t = 0; t < n; ++t)
        gradient[t] = gradient[t] + (deltaI * kernelI[t] + deltaJ * kernelJ[t]);
}

// Pair steps until every optimality condition holds within epsilon or
// maxIter steps bring no smaller gap. Returns true on convergence.
bool Optimise(DualState& state, KernelRows& kernel, double epsilon, long long maxIter, long long& iterations) {
    double bestGap = std::numeric_limits<double>::infinity();
    long long sinceBest = 0;
    for (;;) {
        const Extremes e = FindExtremes(state);
        const double halfGap = HalfGap(e);
        if (halfGap <= epsilon) return true;
        if (halfGap < bestGap) {
            bestGap = halfGap;
            sinceBest = 0;
        } else if (++sinceBest >= maxIter) {
            return false;
        }
        const std::size_t i = static_cast<std::size_t>(e.up);
        const std::ptrdiff_t j = SelectPartner(state, KernelRow(kernel, i), kernel.diag.data(), i);
        if (j < 0) return true;
        StepPair(state, kernel, i, static_cast<std::size_t>(j));
        ++iterations;
    }
}

// w = sum of beta x over the rows, each weight summed in row order.
void FoldWeights(const double* rows, const DualState& state, std::vector<double>& weights) {
    weights.assign(SVM_ROW, 0.0);
    for (std::size_t t = 0; t < state.beta.size(); ++t) {
        if (state.beta[t] == 0.0) continue;
        const double* row = rows + t * SVM_ROW;
        for (int j = 1; j < SVM_ROW; ++j)
            weights[j] += state.beta[t] * static_cast<double>(static_cast<float>(row[j]));
    }
}

// Recomputes the gradient of the active rows from the explicit weights, so
// that the optimality check sees exactly the decision values of the model.
void GradientFromWeights(const double* rows, const TrainingSet& set,
                         const std::vector<double>& weights, DualState& state) {
    for (std::size_t t = 0; t < set.count; ++t) {
        if (!state.active[t]) continue;
        state.gradient[t] = DecisionDot(weights.data(), rows + t * SVM_ROW) - set.label[t];
    }
}

void SetDegenerate(double positiveSide, SvmDualSolution& solution) {
    std::fill(solution.alpha.begin(), solution.alpha.end(), 0.0);
    solution.weights.assign(SVM_ROW, 0.0);
    solution.b = -positiveSide;  // every decision value is 0 - b = positiveSide
    solution.finalPrecision = 0.0;
    solution.converged = true;
}

// Counts the active rows of each class.
void CountClasses(const TrainingSet& set, const DualState& state, std::size_t& positives,
                  std::size_t& negatives) {
    positives = 0;
    negatives = 0;
    for (std::size_t t = 0; t < set.count; ++t) {
        if (!state.active[t]) continue;
        if (set.label[t] > 0.0) {
            ++positives;
        } else {
            ++negatives;
        }
    }
}

}  // namespace

double ScaleValue(double value, double lower, double upper, double min, double max) {
    if (max == min) return value;
    if (value == min) return lower;
    if (value == max) return upper;
    return lower + (value - min) * (upper - lower) / (max - min);
}

void SvmScale(double* rows, std::size_t count, double lower, double upper, double* featureMin,
              double* featureMax) {
    std::memcpy(featureMin, rows, SVM_ROW * sizeof(double));
    std::memcpy(featureMax, rows, SVM_ROW * sizeof(double));
    for (std::size_t i = 1; i < count; ++i) {
        const double* row = rows + i * SVM_ROW;
        for (int j = 1; j < SVM_ROW; ++j) {
            if (row[j] > featureMax[j]) featureMax[j] = row[j];
            if (row[j] < featureMin[j]) featureMin[j] = row[j];
        }
    }
    SvmClassifyScale(rows, count, lower, upper, featureMin, featureMax);
}

void SvmClassifyScale(double* rows, std::size_t count, double lower, double upper,
                      const double* featureMin, const double* featureMax) {
    for (std::size_t i = 0; i < count; ++i) {
        double* row = rows + i * SVM_ROW;
        for (int j = 1; j < SVM_ROW; ++j)
            row[j] = ScaleValue(row[j], lower, upper, featureMin[j], featureMax[j]);
    }
}

bool SvmSolveDual(const double* rows, std::size_t count, const SvmLearnParameter& parameter,
                  SvmDualSolution& solution) {
    solution = SvmDualSolution{};
    if (rows == nullptr || count == 0) return false;
    if (parameter.kernelType != 0 || parameter.biasedHyperplane != 1 ||
        std::strcmp(parameter.learnType, "c") != 0)
        return false;
    TrainingSet set;
    if (!LoadTrainingSet(rows, count, set)) return false;
    solution.alpha.assign(count, 0.0);
    solution.inconsistent.assign(count, 0);
    solution.weights.assign(SVM_ROW, 0.0);

    DualState state;
    state.active.assign(count, 1);
    std::size_t positives;
    std::size_t negatives;
    CountClasses(set, state, positives, negatives);
    if (positives == 0 || negatives == 0) {
        // One class only: a constant decision value of its sign violates nothing.
        SetDegenerate(positives > 0 ? 1.0 : -1.0, solution);
        return true;
    }

    KernelRows kernel;
    InitKernelRows(set, kernel);
    double lengthSum = 0.0;
    for (std::size_t t = 0; t < count; ++t) lengthSum += std::sqrt(kernel.diag[t]);
    const double meanLength = lengthSum / static_cast<double>(count);
    const double cost = parameter.costC > 0.0 ? parameter.costC : 1.0 / (meanLength * meanLength);
    if (!std::isfinite(cost) || !(cost > 0.0)) return false;
    solution.cost = cost;

    state.lower.resize(count);
    state.upper.resize(count);
    for (std::size_t t = 0; t < count; ++t) {
        state.lower[t] = set.label[t] > 0.0 ? 0.0 : -cost;
        state.upper[t] = set.label[t] > 0.0 ? parameter.positiveCostRatio * cost : 0.0;
    }

    for (;;) {
        state.beta.assign(count, 0.0);
        state.gradient.assign(set.label.begin(), set.label.end());
        for (double& g : state.gradient) g = -g;
        ++solution.rounds;
        Extremes e;
        for (;;) {
            solution.converged = Optimise(state, kernel, parameter.epsilonCrit,
                                          parameter.maxIter, solution.iterations);
            FoldWeights(rows, state, solution.weights);
            GradientFromWeights(rows, set, solution.weights, state);
            e = FindExtremes(state);
            // Rounding in the running gradient may hide a violation that the
            // model's own decision values show: go on from the exact gradient.
            if (!solution.converged || HalfGap(e) <= parameter.epsilonCrit) break;
        }
        solution.b = Bias(e);
        solution.finalPrecision = HalfGap(e);
        if (parameter.removeInconsistent != 1) break;

        std::size_t atBound = 0;
        for (std::size_t t = 0; t < count; ++t) {
            if (!state.active[t]) continue;
            const double bound = set.label[t] > 0.0 ? state.upper[t] : -state.lower[t];
            if (std::fabs(state.beta[t]) >= bound - AT_BOUND) {
                state.active[t] = 0;
                ++atBound;
            }
        }
        if (atBound == 0) break;
        CountClasses(set, state, positives, negatives);
        if (positives == 0 && negatives == 0) {
            // Every remaining row is at its bound: keep this solution whole.
            for (std::size_t t = 0; t < count; ++t)
                if (!solution.inconsistent[t]) state.active[t] = 1;
            break;
        }
        for (std::size_t t = 0; t < count; ++t)
            if (!state.active[t]) solution.inconsistent[t] = 1;
        if (positives == 0 || negatives == 0) {
            SetDegenerate(positives > 0 ? 1.0 : -1.0, solution);
            return true;
        }
    }
    for (std::size_t t = 0; t < count; ++t) solution.alpha[t] = set.label[t] * state.beta[t];
    return true;
}

std::unique_ptr<SvmModel> SvmLearn(const double* rows, std::size_t count,
                                   const SvmLearnParameter& parameter) {
    SvmDualSolution solution;
    if (!SvmSolveDual(rows, count, parameter, solution)) return nullptr;
    auto model = std::make_unique<SvmModel>();
    model->weights = std::move(solution.weights);
    model->b = solution.b;
    model->finalPrecision = solution.finalPrecision;
    for (double a : solution.alpha)
        if (a != 0.0) ++model->supportVectors;
    return model;
}

double SvmDecision(const double* row, const SvmModel& model) {
    return DecisionDot(model.weights.data(), row) - model.b;
}

void SvmClassify(const double* rows, std::size_t count, const SvmModel& model, double* distance) {
    for (std::size_t i = 0; i < count; ++i) distance[i] = SvmDecision(rows + i * SVM_ROW, model);
}
