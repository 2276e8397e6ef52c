// A set of phage models in a text file, read in place of the shipped ones
// (vaskel_v --refine --phage-models FILE): a benchmark keeps a phage's own
// sequence out of the models it is scored with, a user brings models of the
// phages he studies. tools/make_phage_models.cpp --model-set writes the file
// from sequences, with the same training and the same rounding (six
// significant digits) as the shipped tables, so the set of the shipped
// sequences gives the shipped models.
// The text: a first line "vaskel_v phage models 2", then per model the lines
//   model NAME GC
//   coding   HEXAMER_COUNT numbers (log ratios of in-frame hexamers)
//   kinds    START_KINDS numbers
//   motif    MOTIF_WIDTH * 4 numbers (per place, A C G T)
//   places   MOTIF_PLACES numbers
//   share    1 number
//   bases    4 numbers (the motif's background)
//   lengths  GENE_LENGTH_CLASSES numbers (the genes per length class)
//   layout   LAYOUT_TERMS numbers (ShippedLayout of the gene-set rules)
// A set of the first version ("vaskel_v phage models 1", without the last two
// lines) is refused like any other first line: make_phage_models writes it anew.
// Reading fails, with a message, on an unreadable file, another first line, a
// missing, unknown, short or long line, a number that is not finite, a GC
// outside 0..1, or no model at all: nullptr and the message, never an exception.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "viral/refine/phage_model_set.h"
#include "viral/refine/shipped_models.h"

namespace vaskel::viral {

// Read models with their own storage: models point into names and ratios, so
// the set is held by pointer and never copied.
struct PhageModelSet {
    std::vector<std::string> names;
    std::vector<std::vector<float>> ratios;
    std::vector<ShippedModel> models;  // in order of GC
    PhageModelSet() = default;
    PhageModelSet(const PhageModelSet&) = delete;
    PhageModelSet& operator=(const PhageModelSet&) = delete;
};

// The lines of one model of a set file (a PhageModel learnt from a genome of this name and GC).
std::string PhageModelText(const std::string& name, double gc, const PhageModel& model);

// The first line of a set file.
inline constexpr const char* PHAGE_MODEL_SET_HEADER = "vaskel_v phage models 2";

// The set of the text; nullptr with error set when it does not hold.
std::unique_ptr<PhageModelSet> ParsePhageModelSet(const std::string& text, std::string& error);

// The set in the file at path; nullptr with error set when it cannot be read or does not hold.
std::unique_ptr<PhageModelSet> ReadPhageModelSet(const std::string& path, std::string& error);

}  // namespace vaskel::viral
