// The bases around a gene's start codon in vaskel_v --refine: a base
// composition per position just before the start codon and along the first
// codons after it, of the chosen starts against all candidate starts, both
// learnt from the record itself. Cannot fail.
#pragma once

#include <array>
#include <string_view>

namespace vaskel::viral {

// Positions read: CONTEXT_BEFORE bases before the start codon and CONTEXT_AFTER
// after it: the codon in frame before the start and the second and third codons,
// the bases next to the start that bear on initiation. Each position costs three
// log ratios learnt from a record's few dozen genes, so a wider span mostly adds noise.
inline constexpr int CONTEXT_BEFORE = 3;
inline constexpr int CONTEXT_AFTER = 6;
inline constexpr int CONTEXT_PLACES = CONTEXT_BEFORE + CONTEXT_AFTER;
// Pseudo-observations per position, spread by the candidates' base shares.
inline constexpr double CONTEXT_PSEUDOCOUNT = 4.0;

struct StartContextCounts {
    std::array<std::array<double, 4>, CONTEXT_PLACES> chosen{};     // weighted by the starts' shares
    std::array<std::array<double, 4>, CONTEXT_PLACES> candidate{};  // every candidate start once
};

// Adds the bases around the start codon at begin of the strand string with a weight (to chosen or candidate).
void CountStartContext(std::string_view strand, std::size_t begin, double weight,
                       std::array<std::array<double, 4>, CONTEXT_PLACES>& counts);

// Natural log ratio of each position's base chance at chosen starts to that at candidate
// starts (the shared kit's BaseLogRatiosTowards, CONTEXT_PSEUDOCOUNT observations).
struct StartContextModel {
    std::array<std::array<double, 4>, CONTEXT_PLACES> logRatio{};
};

// The model of the counts (all 0 without counts).
StartContextModel BuildStartContextModel(const StartContextCounts& counts);

// The sum of the log ratios of the bases around a start (0 for positions off the strand or not a, c, g, t).
double StartContextScore(const StartContextModel& model, std::string_view strand, std::size_t begin);

}  // namespace vaskel::viral
