// A start-codon model learnt from the genome itself, without labels: a
// ribosome-binding motif found by expectation maximisation in the bases before
// the starts of trusted genes, the usage of the start codons, and the
// position-specific composition around the start (vaskel --refine's; vaskel_v
// uses the motif search and usage ratios it is made of).
// Cannot fail: without sites a model stays untrained (trained false) and scores 0.
#pragma once

#include "refine/motif_search.h"
#include "refine/term_weights.h"
#include "refine/usage_ratios.h"
#include "seq/strands.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vaskel::inline refine {

// Bases looked at before a start codon: the motif with its longest spacer.
inline constexpr int UPSTREAM_WINDOW = MotifSearch{}.window;
// Bases looked at after the start codon by the composition part.
inline constexpr int DOWNSTREAM_WINDOW = 12;

// A start site: its codon and the bases around it.
struct StartSite {
    std::string upstream;    // bases before the codon, nearest last (at most UPSTREAM_WINDOW)
    std::string downstream;  // bases after the codon (at most DOWNSTREAM_WINDOW)
    std::string codon;       // lower case
    double weight = 1.0;     // how much the site counts in the start-codon usage
};

// A start site's bases seen where they lie, as those of a StartSite.
struct StartSiteView {
    std::string_view upstream;
    std::string_view downstream;
    std::string_view codon;
};

inline constexpr int MOTIF_SCORE_BINS = 8;

// Log ratios of true starts against the other start codons of the same genes.
struct StartModel {
    MotifModel motif;
    std::array<double, MOTIF_SCORE_BINS> motifBins{};  // by binned motif log odds
    std::array<double, 4> codon{};                     // atg, gtg, ttg, any other
    std::vector<std::array<double, 4>> upstreamBases;  // UPSTREAM_WINDOW rows, nearest last
    std::vector<std::array<double, 4>> downstreamBases;
    // Start codons passed over (before the chosen start of a gene) against
    // those after it: a start gains the ratios of the ORF's starts before it.
    std::array<double, 4> passedCodon{};
    StartTermParts meanTrueTerms{};  // the mean terms of the true starts it learnt from
    // How much each group of terms weighs against how far coding reaches,
    // fitted on the genome's gene set (the reach's own weight stays 1).
    StartTermParts weights = NEUTRAL_TERM_WEIGHTS;
    bool trained = false;
};

// Learns the model from the chosen starts of trusted genes and the other
// in-frame start codons of those genes. Untrained without sites. The motif
// search starts from `from` when given (see FindMotif).
StartModel TrainStartModel(const std::vector<StartSite>& trueSites,
                           const std::vector<StartSite>& otherSites, int threads = 1,
                           const MotifModel* from = nullptr);

// Learns model.passedCodon from the other starts before the chosen ones and
// those after them; zeros when either side has no site.
void LearnPassedCodons(StartModel& model, const std::vector<StartSite>& before,
                       const std::vector<StartSite>& after);

// The passed-over log ratio of a site's codon (0 for a model without one).
double PassedScore(const StartModel& model, const StartSite& site);
double PassedScore(const StartModel& model, const StartSiteView& site);

// A site's terms, unweighted, its reach 0 (all 0 untrained).
StartTermParts StartTerms(const StartModel& model, const StartSite& site);
// The same with the ratios of model.motif worked out beforehand.
StartTermParts StartTerms(const StartModel& model, const MotifRatios& ratios, const StartSiteView& site);

// The sum of the terms, each group weighed by the model's weight.
double WeighedTerms(const StartModel& model, const StartTermParts& terms);

// The start score of a site: its terms weighed (0 untrained).
double StartScore(const StartModel& model, const StartSite& site);

}  // namespace vaskel::refine
