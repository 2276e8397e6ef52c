// The start model of vaskel_v --refine, learnt from the genome itself: the
// usage of the start codons and a ribosome-binding motif found by expectation
// maximisation in the bases just upstream of the starts. Offsets are 0-based in
// a strand string. Cannot fail: too little data gives no motif (share 0).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "viral/refine/phage_start_context.h"

namespace vaskel::viral {

// Bases upstream of a start codon searched for the motif, and the motif's width.
inline constexpr int PHAGE_UPSTREAM_WINDOW = 20;
inline constexpr int MOTIF_WIDTH = 6;
inline constexpr int MOTIF_PLACES = PHAGE_UPSTREAM_WINDOW - MOTIF_WIDTH + 1;

// The kinds of gene start: a start codon, or the open end of a partial gene.
enum class StartKind { Atg = 0, Gtg = 1, Ttg = 2, Edge = 3 };
inline constexpr int START_KINDS = 4;

// The kind of the start codon at p (three bases); Edge for any other codon.
StartKind StartKindOf(const char* p);

// A motif of one occurrence or none per window: weights per place and base
// (a 0, c 1, g 2, t 3), the chance of each place, the share of windows that
// hold it, and the background base frequencies.
struct PhageMotif {
    std::array<std::array<double, 4>, MOTIF_WIDTH> weights{};
    std::array<double, MOTIF_PLACES> placeChance{};
    double share = 0.0;  // 0: no motif
    std::array<double, 4> background{0.25, 0.25, 0.25, 0.25};
};

// The motif of the windows (each PHAGE_UPSTREAM_WINDOW bases, 5' to 3', ending just
// before a start codon): seeded by the most over-represented 5-mers, refined by
// expectation maximisation, the seed of highest likelihood kept. No motif
// (share 0) from windows of total weight under MOTIF_MIN_WINDOWS. Each window counts
// with its weight (all 1 when weights is empty).
inline constexpr std::size_t MOTIF_MIN_WINDOWS = 20;
PhageMotif FindPhageMotif(const std::vector<std::string>& windows, const std::vector<double>& weights = {});

// Natural log of the motif's odds for one window: log((1 - share) + share *
// sum over places of placeChance * likelihood ratio). 0 without a motif.
double PhageMotifScore(const PhageMotif& motif, std::string_view window);

// The consensus of the motif, the most likely base of each place, upper case.
std::string PhageMotifConsensus(const PhageMotif& motif);

struct PhageStartModel {
    std::array<double, START_KINDS> kindScore{};  // natural log ratio; Edge 0
    PhageMotif motif;
    StartContextModel context;  // the bases around the start codon; all 0 until learnt
};

// Log ratios of the start-codon usage of the chosen starts against all the
// candidate start codons of their ORFs (counts of Atg, Gtg, Ttg), with one
// pseudo-count each (the shared kit's UsageLogRatio); Edge gets 0.
std::array<double, START_KINDS> KindScores(const std::array<double, 3>& chosen,
                                           const std::array<double, 3>& candidates);

// The upstream window of a start at offset begin of a strand string: the
// PHAGE_UPSTREAM_WINDOW bases before it, padded with 'n' at the string's start.
std::string UpstreamWindow(std::string_view strand, std::size_t begin);

// Score of a start: kind score plus motif score of its window (Edge: 0).
double PhageStartScore(const PhageStartModel& model, std::string_view strand, std::size_t begin, StartKind kind);

}  // namespace vaskel::viral
