// The models one record of vaskel_v --refine is predicted with.
#pragma once

#include "viral/refine/phage_gene_set.h"
#include "viral/refine/phage_markov.h"
#include "viral/refine/phage_model.h"
#include "viral/refine/phage_starts.h"

namespace vaskel::viral {

struct PhageModel {
    CodingModel coding;   // in-frame hexamers
    MarkovModel markov;   // fifth-order chain; used when hasMarkov (shipped models have none)
    bool hasMarkov = false;
    // A second coding model of the genes that fit the first one worst, for
    // genes of another composition; used when hasAtypical.
    bool hasAtypical = false;
    CodingModel atypicalCoding;
    MarkovModel atypicalMarkov;
    // A shipped coding model read beside the record's own ones (hexamers only); used when hasPrior.
    bool hasPrior = false;
    CodingModel priorCoding;
    StartModel starts;
    GeneSetRules rules;   // the overlaps allowed and the scores of how neighbours face
};

}  // namespace vaskel::viral
