// A phase-specific fifth-order Markov coding model for vaskel_v --refine: the
// chance of each base of a gene given the five before it and its codon
// position, against a background chain of the same order over both strands,
// with running sums that score any reading frame stretch in O(1). Cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "viral/refine/phage_model.h"

namespace vaskel::viral {

// Pseudo-observations that pull each context's next-base chances towards those
// of the context two bases shorter.
inline constexpr double MARKOV_BACKOFF = 100.0;

// Counts of hexamers by the codon position (0, 1, 2) of their last base in genes, and in all.
struct MarkovCounts {
    std::array<std::array<double, HEXAMER_COUNT>, 3> coding{};
    std::array<double, HEXAMER_COUNT> background{};
};

// Adds every hexamer of the strand string to the background counts (those of
// HexamerCounts::background: every hexamer of both strands).
void CountMarkovBackground(std::string_view strand, MarkovCounts& counts);
// Adds the gene [begin, end) (begin at its first codon) to the coding counts.
void CountMarkovGene(std::string_view strand, std::uint64_t begin, std::uint64_t end, MarkovCounts& counts);

// Natural log ratio of each base's coding chance (by codon position) to its background chance.
struct MarkovModel {
    std::array<std::array<double, HEXAMER_COUNT>, 3> logRatio{};
};

// The model of the counts, each context drawn towards a shorter one (MARKOV_BACKOFF).
MarkovModel BuildMarkovModel(const MarkovCounts& counts);

// Running sums of one strand string for each of its three reading frames:
// sums[f][i + 1] = sums[f][i] + the log ratio of base i read in frame f
// (codon position (i - f) mod 3), 0 for a base without five plain bases before it.
struct MarkovSums {
    std::array<std::vector<double>, 3> sums;
};

// The sums of a strand string, each vector strand.size() + 1 long.
MarkovSums MarkovRunningSums(std::string_view strand, const MarkovModel& model);
// The same from the strand's hexamer indices (HexamerIndices).
MarkovSums MarkovRunningSums(const std::vector<int>& hexamers, const MarkovModel& model);

// Score of the stretch [begin, end) read in the frame of begin, from its sixth base on.
double MarkovStretchScore(const MarkovSums& sums, std::uint64_t begin, std::uint64_t end);

}  // namespace vaskel::viral
