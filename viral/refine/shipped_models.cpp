#include "viral/refine/shipped_models.h"

#include "viral/refine/refine.h"

#include <algorithm>
#include <cmath>

namespace vaskel::viral {

PhageModel ToPhageModel(const ShippedModel& shipped) {
    PhageModel model;
    for (int h = 0; h < HEXAMER_COUNT; ++h) model.coding.logRatio[h] = shipped.logRatio[h];
    for (int k = 0; k < START_KINDS; ++k) model.starts.codon[k] = shipped.kindScore[k];
    model.starts.motif =
        PhageMotifOf(shipped.motifWeights, shipped.placeChance, shipped.motifShare, shipped.background);
    model.starts.trained = true;  // a shipped model has no site context: its rows stay empty, scoring 0
    for (int k = 0; k < GENE_LENGTH_CLASSES; ++k) model.geneLengths[k] = shipped.geneLengths[k];
    GeneSetRules& r = model.rules;
    r.convergentOverlap = CONVERGENT_OVERLAP_REACH;
    r.convergentOverlapCountsOnce = true;
    r.sameStrandScore = shipped.layout[0];
    r.convergentScore = shipped.layout[1];
    r.divergentScore = shipped.layout[2];
    r.pairScore = shipped.layout[3];
    r.gapCost = shipped.layout[4];
    r.shortOverlapScore = shipped.layout[5];
    r.otherOverlapScore = shipped.layout[6];
    return model;
}

std::array<double, LAYOUT_TERMS> ShippedLayout(const GeneSetRules& r) {
    return {r.sameStrandScore, r.convergentScore, r.divergentScore, r.pairScore,
        r.gapCost,     r.shortOverlapScore, r.otherOverlapScore};
}

std::size_t ChooseShippedModel(std::span<const ShippedModel> models, double gc, const std::vector<double>& fits) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < models.size(); ++i)
        if (std::fabs(models[i].gc - gc) < std::fabs(models[nearest].gc - gc)) nearest = i;
    std::size_t best = nearest;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const double distance = std::fabs(models[i].gc - gc);
        if (distance > SHIPPED_GC_REACH) continue;
        const bool fitter = fits[i] > fits[best] ||
                            (fits[i] == fits[best] && distance < std::fabs(models[best].gc - gc));
        if (fitter) best = i;
    }
    return best;
}

std::size_t ChooseRunnerUpModel(std::span<const ShippedModel> models, double gc, const std::vector<double>& fits,
                                std::size_t chosen) {
    std::vector<ShippedModel> others;
    std::vector<double> otherFits;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (i == chosen) continue;
        others.push_back(models[i]);
        otherFits.push_back(fits[i]);
        indices.push_back(i);
    }
    return others.empty() ? models.size() : indices[ChooseShippedModel(others, gc, otherFits)];
}

}  // namespace vaskel::viral
