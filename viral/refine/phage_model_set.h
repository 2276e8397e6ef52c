// The models one record of vaskel_v --refine is predicted with. Data only.
#pragma once

#include "refine/gene_set_dp.h"
#include "viral/refine/phage_markov.h"
#include "viral/refine/phage_model.h"
#include "viral/refine/phage_model_lengths.h"
#include "viral/refine/phage_starts.h"

namespace vaskel::viral {

// The gene-set rules of vaskel_v before a record's layout is learnt: overlaps
// of 60 bases on one strand and of 3' ends, none of 5' ends.
inline constexpr GeneSetRules PHAGE_GENE_SET_RULES{.convergentOverlap = 60, .divergentOverlap = 0};

struct PhageModel {
    HexamerModel coding;   // in-frame hexamers
    MarkovModel markov;   // fifth-order chain; used when hasMarkov (shipped models have none)
    bool hasMarkov = false;
    // A second coding model of the genes that fit the first one worst, for
    // genes of another composition; used when hasAtypical.
    bool hasAtypical = false;
    HexamerModel atypicalCoding;
    MarkovModel atypicalMarkov;
    // A shipped coding model read beside the record's own ones (hexamers only); used when hasPrior.
    bool hasPrior = false;
    HexamerModel priorCoding;
    // A second shipped coding model beside the first, read only in ORFs of at
    // least FIRST_TRAINING_MIN_LENGTH bases (the two then split the prior's
    // share); used when hasSecondPrior.
    bool hasSecondPrior = false;
    HexamerModel secondPriorCoding;
    StartModel starts;  // PHAGE_START_SETTINGS
    // The lengths of the genes the model was learnt on (complete ones): they
    // choose between the starts of an ORF open at its 5' end. All 0: none.
    GeneLengthCounts geneLengths{};
    GeneSetRules rules = PHAGE_GENE_SET_RULES;  // the overlaps allowed and the layout terms
};

}  // namespace vaskel::viral
