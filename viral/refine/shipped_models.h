// The phage models that vaskel_v --refine ships for records too short to
// train on: each learnt by this program's own unsupervised training from one
// genome's sequence (tools/make_phage_models.cpp writes shipped_model_tables.cpp),
// and the choice of one by GC content and coding fit. Cannot fail.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "viral/refine/phage_model_set.h"
#include "viral/refine/phage_starts.h"

namespace vaskel::viral {

// The layout terms of gene-set rules as shipped: facing scores (same strand,
// convergent, divergent), pairScore, gapCost, shortOverlapScore, otherOverlapScore.
inline constexpr int LAYOUT_TERMS = 7;

struct ShippedModel {
    const char* name;        // the genome it was learnt from
    double gc;               // that genome's GC fraction
    const float* logRatio;   // HEXAMER_COUNT coding log ratios
    float kindScore[START_KINDS];
    float motifWeights[MOTIF_WIDTH][4];
    float placeChance[MOTIF_PLACES];
    float motifShare;
    float background[4];
    float geneLengths[GENE_LENGTH_CLASSES];  // counts per length class (all 0: none)
    float layout[LAYOUT_TERMS];  // the layout terms of the rules learnt on the genome (ShippedLayout)
};

// The layout terms of the rules, in the order of ShippedModel::layout.
std::array<double, LAYOUT_TERMS> ShippedLayout(const GeneSetRules& rules);

// The shipped models, in order of GC.
std::span<const ShippedModel> ShippedModels();

// The coding and start models, gene lengths and gene-set rules of a shipped model.
PhageModel ToPhageModel(const ShippedModel& shipped);

// Models whose GC differs from the record's by at most this much compete on their fit.
inline constexpr double SHIPPED_GC_REACH = 0.08;

// The index of the model for a record of this GC: of those within
// SHIPPED_GC_REACH of it (or the nearest one when none is), the one of highest
// fit (fits parallel to models); the nearer GC on equal fits.
std::size_t ChooseShippedModel(std::span<const ShippedModel> models, double gc, const std::vector<double>& fits);

// The index of the model ChooseShippedModel picks among all but the chosen
// one; models.size() when there is no other.
std::size_t ChooseRunnerUpModel(std::span<const ShippedModel> models, double gc, const std::vector<double>& fits,
                                std::size_t chosen);

}  // namespace vaskel::viral
