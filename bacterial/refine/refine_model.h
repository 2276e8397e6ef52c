// What vaskel --refine learns from a genome, as one value: the coding model
// (the SVM folded with its scaling into one weight vector), the codon pairs of
// the genes' bodies and the length calibration of the coding log odds, the
// codon pairs of the genes' first codons and the start model with its term
// weights, the lengths of the complete genes and the start evidence. Saved by
// --refine --save-model, read by --refine --model and shipped for --meta.
// Cannot fail (files: refine_model_file.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bacterial/refine/coding_calibration.h"
#include "bacterial/refine/codon_pairs.h"
#include "seq/genome.h"
#include "scan/orf.h"
#include "refine/start_model.h"
#include "bacterial/svm/svm.h"

namespace vaskel::bacterial {

struct RefineModel {
    std::string name = "saved";  // the genome it was learnt from (one word)
    int geneticCode = 11;
    std::uint64_t geneMinLen = 90;
    double gc = 0.0;  // of the training genome
    // The decision value of unscaled features x: sum of codingWeight x plus codingConstant.
    std::vector<double> codingWeight = std::vector<double>(SVM_ROW, 0.0);
    double codingConstant = 0.0;
    CodonPairModel bodyPairs;       // codon pairs of the genes' bodies (the calibration's second value)
    LengthCalibration calibration;  // its priors included
    CodonPairModel headPairs;       // codon pairs of the genes' first codons (coding reach of a start)
    StartModel starts;              // with its learnt term weights
    std::vector<double> geneLengths;  // sorted lengths of the last gene set's complete genes
    EvidenceRatio startEvidence;      // the coding evidence of the score of an ORF's ranked start
    // The share of each codon (a c g t digits) in the genes found, one
    // pseudo-count each: which genome a piece of sequence most resembles.
    std::array<double, 64> codonUsage{};
};

// The codon usage of the genes (in frame from their first base) of genome.
std::array<double, 64> GeneCodonUsage(const Genome& genome, const std::vector<GeneRecord>& genes);

}  // namespace vaskel::bacterial
