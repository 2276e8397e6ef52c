// A start-codon model learnt from the genome itself, without labels: a
// ribosome-binding motif found by expectation maximisation in the bases before
// the starts of trusted genes, the usage of the start codons, and the
// position-specific composition around the start. Usable by both programs.
#pragma once

#include "strands.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The motif of the upstream windows (each the bases just before a start,
// UPSTREAM_WINDOW long or shorter at a sequence edge, lower case a c g t;
// any other letter is no base), width 1 to MAX_MOTIF_WIDTH. Deterministic:
// the same windows give the same model.
MotifModel FindMotif(const std::vector<std::string>& upstreams, int width = 6, int minSpacer = 3,
                     int maxSpacer = 15);

// log P(window | motif mixture) - log P(window | background), 0 for a model without motif rows.
double MotifLogOdds(const MotifModel& motif, std::string_view upstream);

// The motif's most likely bases, e.g. "aggagg".
std::string MotifConsensus(const MotifModel& motif);

// A start site: its codon and the bases around it.
struct StartSite {
    std::string upstream;    // bases before the codon, nearest last (at most UPSTREAM_WINDOW)
    std::string downstream;  // bases after the codon (at most DOWNSTREAM_WINDOW)
    std::string codon;       // lower case
    double weight = 1.0;     // how much the site counts in the start-codon usage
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
    double meanTrueScore = 0.0;  // the mean start score of the true starts it learnt from
    // How much the start codon's own ratio and the passed-over ratios weigh
    // against the other terms, fitted on the genome's gene set.
    double codonWeight = 1.0;
    bool trained = false;
};

// Learns the model from the chosen starts of trusted genes and the other
// in-frame start codons of those genes. Untrained without sites.
StartModel TrainStartModel(const std::vector<StartSite>& trueSites,
                           const std::vector<StartSite>& otherSites);

// Learns model.passedCodon from the other starts before the chosen ones and
// those after them; zeros when either side has no site.
void LearnPassedCodons(StartModel& model, const std::vector<StartSite>& before,
                       const std::vector<StartSite>& after);

// The passed-over log ratio of a site's codon (0 for a model without one).
double PassedScore(const StartModel& model, const StartSite& site);

// Terms of a start split in two: those of start-codon identity (its own codon
// and, for a start of an ORF, the codons passed over) and all the others.
struct StartTermPair {
    double codon = 0.0;
    double other = 0.0;
};

// A site's terms, unweighted (zeros untrained).
StartTermPair StartTerms(const StartModel& model, const StartSite& site);

// The start score of a site: the sum of the model's log ratios, its codon's
// weighed by codonWeight (0 untrained).
double StartScore(const StartModel& model, const StartSite& site);

// The starts of one ORF and which of them the gene set took.
struct StartChoice {
    std::vector<StartTermPair> starts;
    std::size_t chosen = 0;
};

// The weight of the codon terms against the others that makes the chosen
// starts likeliest under a conditional logit, each ORF's chosen start against
// its other starts: exp(a * other + b * codon) normalised over the ORF,
// maximised over a and b, b / a returned, clamped to [1/MAX_CODON_WEIGHT,
// MAX_CODON_WEIGHT]. 1 when nothing tells the starts of an ORF apart.
inline constexpr double MAX_CODON_WEIGHT = 4.0;
double FitCodonWeight(const std::vector<StartChoice>& choices);

