// Saved models: what one vaskel run learnt from its genome, written to a file
// by --save-model and read back by --model, so that another input (a plasmid,
// a draft of the same species) is predicted without training.
//
// The file is text, one item a line, every double as a hexadecimal float, so
// that a model reads back bit for bit on any machine:
//
//   vaskel-model                  magic line
//   format 1                      format version
//   genetic_code 11               translation table the model was trained with
//   min_gene_length 90            -g of the training run
//   gc 1.a6c4p-2                  GC fraction of the training genome
//   seeds 1234                    seed ORFs it was trained on (for the record)
//   svm_models 6                  the first model, then one per re-training pass
//   svm first | svm pass1 .. pass5
//   b <double>
//   weights 766 <doubles>         SVM_ROW values, [0] unused
//   range_min 766 <doubles>       the feature ranges rows are scaled by
//   range_max 766 <doubles>
//   coding_zone 10 <doubles>      coding-zone Fisher coefficients (0: not trained)
//   start_window -13 -7           upstream window of the start discriminant
//   start_discriminant 7 <doubles>    (0 and no window line: not trained)
//   refine_start 0 <doubles>      reserved for a start model of --refine
//   checksum <16 hex digits>      FNV-1a 64 of every byte before this line
//
// Lines beginning with # are comments (the writer puts the GC in percent there).
// Readers and writers never print: they return the error line, "" when all is well.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bacterial/default/coding_passes.h"
#include "bacterial/default/model_text.h"
#include "seq/genetic_code.h"
#include "bacterial/default/start_relocation.h"

namespace vaskel::bacterial {

inline constexpr int MODEL_FORMAT_VERSION = 1;
inline constexpr std::size_t CODING_ZONE_COEFFICIENTS = 10;

struct VaskelModel {
    int geneticCode = 11;             // NCBI table number of the training run (the file stores the number)
    std::uint64_t geneMinLen = 90;
    double gc = 0.0;                  // picks the classifier path (whole ORFs or best start)
    std::uint64_t seedCount = 0;
    ScaledModel first;                // classifies the candidates
    std::vector<ScaledModel> passes;  // the re-training passes' models, PASS_MODELS of them
    bool codingZoneTrained = false;
    std::array<double, CODING_ZONE_COEFFICIENTS> codingZone{};
    bool startTrained = false;
    StartDiscriminant start;
    std::vector<double> refineStart;  // reserved: the start model of --refine, empty until then
};

// The file's text. Cannot fail.
std::string ModelText(const VaskelModel& model);

// Reads a model from the file's text. "" when it is whole and valid, else what
// is wrong ("is truncated", "was written by format version 2", ...), to follow
// the file name in a message.
std::string ParseModel(const std::string& text, VaskelModel& model);

// What a model file read from disk must hold beyond ParseModel's format and
// checksum (ReadModelFile checks it): "" when every number lies in a
// sane range (finite, within 1e6; scaling ranges not backwards, most features
// not constant), else what is wrong.
std::string RangeProblem(const VaskelModel& model);

// The error line for the model file path, or "" when the model loaded,
// whatever its genetic code. cannotRead, when given, tells a file that could
// not be opened or read (true) from a damaged one.
std::string ReadAnyModelFile(const std::string& path, VaskelModel& model, bool* cannotRead);

// The error line for the model file path, or "" when the model loaded and
// fits a run with this genetic code.
std::string ReadModelFile(const std::string& path, const GeneticCode& geneticCode, VaskelModel& model);

// Writes the model to path ("-": standard output); the error line, or "".
std::string WriteModelFile(const std::string& path, const VaskelModel& model);

}  // namespace vaskel::bacterial
