// The coding side of --refine: one linear SVM trained on genes against the
// shadow ORFs and other readings of the genes, its scaling folded into the
// weights, and the length-calibrated log odds fitted on windows of the genes.
// Failure: a CodingModel without svm (training impossible); the rest cannot fail.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bacterial/default/best_start_score.h"
#include "bacterial/refine/codon_pairs.h"
#include "bacterial/refine/coding_calibration.h"
#include "seq/genome.h"
#include "scan/orf.h"
#include "scan/phase_features.h"
#include "bacterial/svm/svm.h"

namespace vaskel::bacterial {

// The decision value of unscaled features x is the sum of weight x plus constant.
struct CodingModel {
    std::unique_ptr<SvmModel> svm;  // none when training failed
    ScalingRanges ranges;
    std::vector<double> weight = std::vector<double>(SVM_ROW, 0.0);
    double constant = 0.0;
};

// The genes (+1) against the shadow ORFs and two of each gene's five other
// readings (the same strand from its second and third base, the opposite
// strand from its first, second and third), taken in turn (-1). No svm
// without genes or when the training fails.
CodingModel TrainCodingModel(const Genome& g, const std::vector<GeneRecord>& genes,
                             const std::array<std::vector<GeneRecord>, 5>& shadows, int threads = 1);

// The decision value of a sequence of length bases from its word counts;
// row is scratch space of SVM_ROW doubles.
double CodingDecision(const CodingModel& m, const PhaseWordCounts& counts, std::size_t length, double* row);

// The curves of every length class, from windows of the genes (coding) and of
// their other readings (not coding), each with its decision value and codon-pair
// sum; the classes on up to threads threads, the same curves on any number.
// Given decoys (sorted longest first), a class whose decoys of at least its
// length are as many as its genes' windows is fitted against one window of
// each decoy instead (the rest keep the readings), as againstDecoys tells.
LengthCalibration CalibrateOnWindows(const Genome& g, const CodingModel& m, const CodonPairModel& pairs,
                                     const std::vector<GeneRecord>& genes, int threads = 1,
                                     const std::vector<std::string>& decoys = {},
                                     std::array<char, CALIBRATION_CLASSES>* againstDecoys = nullptr);

}  // namespace vaskel::bacterial
