// Files of --refine models: one model (--refine --save-model, --refine --model)
// or a set of them (--meta --model, the shipped set). Text, one item a line,
// every double a hexadecimal float, so that a model reads back bit for bit:
//
//   vaskel-refine-models     magic line
//   format 1                 format version
//   models N                 then N blocks, each from "model NAME" on:
//   model ecoli              the genome it was learnt from
//   genetic_code 11, min_gene_length 90, gc <double>
//   coding_constant <double>, coding_weights 766 <doubles>
//   body_pairs 4096 <doubles>, calibration_* 8 <doubles> (intercept, slope, pair_slope, prior)
//   head_pairs 4096 <doubles>, motif_shape W MIN MAX, motif_* ..., start_* ... (the start model)
//   gene_lengths n <doubles>, start_evidence_lowest <double>, start_evidence n <doubles>,
//   codon_usage 64 <doubles>
//   checksum <16 hex digits> FNV-1a 64 of every byte before this line
//
// Lines beginning with # are comments. Readers never print: they return the
// error line ("" when all is well).
#pragma once

#include <string>
#include <vector>

#include "bacterial/refine/refine_model.h"
#include "seq/genetic_code.h"

namespace vaskel::bacterial {

inline constexpr int REFINE_MODEL_FORMAT_VERSION = 1;

// The file's text of a set of models.
std::string RefineModelsText(const std::vector<RefineModel>& models);

// Reads a set from the file's text: "" when it is whole and valid, else what
// is wrong ("is truncated", "was written in format version 2", "holds the
// default method's model", ...), to follow the file name in a message.
std::string ParseRefineModels(const std::string& text, std::vector<RefineModel>& models);

// The error line for the model file path, or "" when its models loaded and
// every one was trained with this genetic code. With single, the file must
// hold exactly one model.
std::string ReadRefineModelFile(const std::string& path, const GeneticCode& geneticCode, bool single,
                                std::vector<RefineModel>& models);

// Writes one model to path ("-": standard output); the error line, or "".
std::string WriteRefineModelFile(const std::string& path, const RefineModel& model);

}  // namespace vaskel::bacterial
