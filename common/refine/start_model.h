// A start-codon model learnt from the genome itself, without labels: a
// ribosome-binding motif found by expectation maximisation in the bases before
// the starts of trusted genes, the usage of the start codons, and the
// position-specific composition around the start. Usable by both programs.
// Cannot fail: without sites a model stays untrained (trained false) and scores 0.
#pragma once

#include "seq/strands.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaskel::inline refine {

// Bases looked at before a start codon: the motif with its longest spacer.
inline constexpr int UPSTREAM_WINDOW = 21;
// Bases looked at after the start codon by the composition part.
inline constexpr int DOWNSTREAM_WINDOW = 12;

// A motif of fixed width that some sequences hold once, at a spacer (bases
// between the motif's last base and the start codon) from minSpacer to maxSpacer.
struct MotifModel {
    int width = 6;
    int minSpacer = 3;
    int maxSpacer = 15;
    std::vector<std::array<double, 4>> pwm;  // width rows of base probabilities (a c g t)
    std::vector<double> spacer;              // probability of each spacer, minSpacer first
    double share = 0.0;                      // share of sequences that hold the motif
    std::array<double, 4> background{0.25, 0.25, 0.25, 0.25};
};

// The widest motif looked for.
inline constexpr int MAX_MOTIF_WIDTH = 16;

// A motif's ratio to the background of each base of each row, worked out once
// to score many windows.
struct MotifRatios {
    std::array<std::array<double, 4>, MAX_MOTIF_WIDTH> row{};
};
MotifRatios RatiosOfMotif(const MotifModel& motif);

// How a program searches for its motif: the motif's shape, the enriched words
// the search starts from, the rounds and their stopping rule, the pseudo-counts
// and the bounds of the share. The defaults are vaskel --refine's; vaskel_v's
// own are PHAGE_MOTIF_SEARCH (viral/refine/phage_starts.h).
enum class SeedRank {
    Information,  // by count * log(count / expected), over-represented words only
    Ratio,        // by count / expected, among the words seen often enough (seedMinShare)
};
struct MotifSearch {
    int width = 6;
    int minSpacer = 3;   // bases between the motif's last base and the start codon
    int maxSpacer = 15;
    int window = 21;     // bases before a start the callers cut (at least width + maxSpacer)
    int seeds = 8;       // enriched words tried as starting points
    int seedWidth = 6;   // their bases, on the motif's first rows (the rows after start as the background)
    SeedRank seedRank = SeedRank::Information;
    // With SeedRank::Ratio, a seed word is seen at least this share of the
    // windows' total weight, and at least SEED_MIN_COUNT times.
    double seedMinShare = 0.0;
    // Rounds of every starting point before the likeliest is chosen and run
    // until it converges; 0: each converges on its own, the likeliest kept as it is.
    int trialRounds = 8;
    // A converging run ends after `rounds` rounds, or where a round gains less
    // log likelihood (of all windows) than converged + convergedPerWeight * their total weight.
    int rounds = 60;
    double converged = 0.0;
    double convergedPerWeight = 1e-6;
    double rowPseudocount = 2.0;             // pseudo-observations per row of the motif
    bool pseudocountsByBackground = false;   // spread by the background's shares (else evenly)
    double minShare = 0.01;    // bounds of the share of windows that hold the motif
    double maxShare = 0.99;
    double minWindowWeight = 0.0;  // windows of less total weight give no motif
};
inline constexpr double SEED_MIN_COUNT = 3.0;

// The motif of the upstream windows (each the bases just before a start,
// search.window long or shorter at a sequence edge, lower case a c g t; any
// other letter is no base), width 1 to MAX_MOTIF_WIDTH. Each window counts
// with its weight (weights empty: all 1; else one weight, at least 0, per
// window) in the background, the seeds and every round. Deterministic: the
// same windows give the same model, whatever the thread count. Given a motif
// of the same shape (`from`, learnt from windows much like these), the search
// starts from it alone instead of from the most enriched words. Without
// windows (or of less total weight than search.minWindowWeight), or without a
// word that fits them, a model without motif rows (pwm empty, share 0).
MotifModel FindMotif(const std::vector<std::string>& upstreams, const MotifSearch& search = {},
                     const std::vector<double>& weights = {}, int threads = 1, const MotifModel* from = nullptr);

// log P(window | motif mixture) - log P(window | background), 0 for a model without motif rows.
double MotifLogOdds(const MotifModel& motif, std::string_view upstream);
double MotifLogOdds(const MotifModel& motif, const MotifRatios& ratios, std::string_view upstream);

// The motif's most likely bases, e.g. "aggagg"; "" for a model without motif rows.
std::string MotifConsensus(const MotifModel& motif);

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

// The groups of terms that rank the starts of an ORF, each weighed on its own:
// how far coding reaches from the start (worked out by the caller), the bases
// around the site (motif, composition), and start-codon identity (its own
// codon and, for a start of an ORF, the codons passed over before it).
// The length group (worked out by the caller too) is the codons from the start
// to the stop: a weight per codon on the gene's length, 0 unless learnt.
enum StartTermGroup { REACH_TERMS, SITE_TERMS, CODON_TERMS, LENGTH_TERMS, START_TERM_GROUPS };
using StartTermParts = std::array<double, START_TERM_GROUPS>;
// The weights that leave every group as it is: the length counts for nothing.
inline constexpr StartTermParts NEUTRAL_TERM_WEIGHTS{1.0, 1.0, 1.0, 0.0};

// How much likelier a class (a start codon, a base at a position) is among
// the chosen starts than among others, each count given one pseudo-count:
// log((a + 1) / (totalA + classes)) - log((b + 1) / (totalB + classes)).
// Both programs' start-codon usage and site context are made of these.
double UsageLogRatio(double a, double totalA, double b, double totalB, int classes);
// The four bases' UsageLogRatio at one position (totals: the counts' sums).
std::array<double, 4> BaseLogRatios(const std::array<double, 4>& chosen, double chosenTotal,
                                    const std::array<double, 4>& other, double otherTotal);
// The same for a few chosen starts weighed against many others (the others
// holding the chosen ones too): the others' shares given one pseudo-count
// each, the chosen counts drawn towards those shares by `pseudocount`
// observations, so that a base seen at no chosen start costs little.
// All 0 without counts.
std::array<double, 4> BaseLogRatiosTowards(const std::array<double, 4>& chosen, const std::array<double, 4>& other,
                                           double pseudocount);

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

// The starts of one ORF, their terms, and which of them the gene set took.
struct StartChoice {
    std::vector<StartTermParts> starts;
    std::size_t chosen = 0;
    // Where the label is not sure: its share on each start (summing to 1);
    // empty, all on the chosen start.
    std::vector<double> labelShares = {};
};

// The weights of the groups of terms that make the chosen starts likeliest
// under a conditional logit, each ORF's chosen start against its other starts:
// exp(sum of w[g] * terms[g]) normalised over the ORF, maximised over w, each
// given as w[g] / w[REACH_TERMS] (clamped to [1/MAX_TERM_WEIGHT,
// MAX_TERM_WEIGHT]) with its standard error. A group that never tells two
// starts of an ORF apart keeps 1, and all keep 1 unfitted when the reach does not.
inline constexpr double MAX_TERM_WEIGHT = 4.0;
struct TermWeightFit {
    StartTermParts weights = NEUTRAL_TERM_WEIGHTS;
    StartTermParts standardErrors{};
    bool fitted = false;
};
TermWeightFit FitTermWeights(const std::vector<StartChoice>& choices);

// The same fit on labels known on other grounds of which some share may have
// been met by chance, the true start then lying after the label: each label
// is shared between itself and the starts after it by the odds of the two
// under the weights, the share of true labels and the weights fitted in turn.
// A trueShare given (in [0, 1]) holds the share of true labels there instead.
TermWeightFit FitTermWeightsOnNoisyLabels(std::vector<StartChoice> choices, std::optional<double> trueShare = {});

// The weights fitted on a few ORFs whose starts are known on other grounds
// where they depart from 1 by more than CLEAR_DEPARTURE standard errors, and
// the fallback's elsewhere.
inline constexpr double CLEAR_DEPARTURE = 2.0;
StartTermParts SettledWeights(const TermWeightFit& anchored, const StartTermParts& fallback);

}  // namespace vaskel::refine
