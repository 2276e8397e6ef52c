#include "svm.h"

#include <cstring>

#include "svm_kernels.h"

double ScaleValue(double value, double lower, double upper, double min, double max) {
    if (max == min) return value;
    if (value == min) return lower;
    if (value == max) return upper;
    return lower + (value - min) * (upper - lower) / (max - min);
}

void SvmScale(double* rows, std::size_t count, double lower, double upper, double* featureMin,
              double* featureMax) {
    if (count == 0) return;  // no row 0 to start the ranges from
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
    return FeatureDot<true>(model.weights.data() + 1, row + 1) - model.b;
}

void SvmClassify(const double* rows, std::size_t count, const SvmModel& model, double* distance) {
    for (std::size_t i = 0; i < count; ++i) distance[i] = SvmDecision(rows + i * SVM_ROW, model);
}
