// The coding model of vaskel_v --refine: log ratios of in-frame codon pairs
// (hexamers) in genes against all hexamers of both strands, and the running
// sums that score any reading frame stretch of a strand string in O(1).
// Offsets are 0-based, stretches half-open [begin, end). Cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vaskel::viral {

// Number of hexamers; a hexamer's index reads its bases (a 0, c 1, g 2, t 3) as base-4 digits.
inline constexpr int HEXAMER_COUNT = 4096;

// Pseudo-observations that pull the gene hexamer frequencies towards the
// product of their two codons' frequencies, and the background ones likewise.
inline constexpr double CODING_SHRINKAGE = 16384.0;
inline constexpr double BACKGROUND_SHRINKAGE = 1024.0;

// Index of the six bases at p, or -1 when one of them is not a, c, g or t.
int HexamerIndex(const char* p);

// The index of the hexamer at every offset of a strand string (-1 where none
// fits or one holds another letter), computed once for all the scans below.
std::vector<int> HexamerIndices(std::string_view strand);

struct HexamerCounts {
    std::array<double, HEXAMER_COUNT> coding{};      // in-frame, at every codon of the genes
    std::array<double, HEXAMER_COUNT> background{};  // at every position of both strands
};

// Adds every hexamer of the strand string to the background counts.
void CountBackground(std::string_view strand, HexamerCounts& counts);

// Adds the in-frame hexamers of the gene [begin, end) (0-based offsets in the
// strand string, begin at its first codon) to the coding counts.
void CountGene(std::string_view strand, std::uint64_t begin, std::uint64_t end, HexamerCounts& counts);

// Natural log ratio of gene to background frequency of every hexamer.
struct HexamerModel {
    std::array<double, HEXAMER_COUNT> logRatio{};
};

// The model of the counts, both sides shrunk towards their codon products.
HexamerModel BuildHexamerModel(const HexamerCounts& counts);

// Running in-frame sums of a strand string: sums[p + 3] = sums[p] + the log
// ratio of the hexamer at p (0 when it does not fit or holds another letter);
// sums has strand.size() + 3 entries.
std::vector<double> CodingSums(std::string_view strand, const HexamerModel& model);
// The same from the strand's hexamer indices (HexamerIndices).
std::vector<double> CodingSums(const std::vector<int>& hexamers, const HexamerModel& model);

// Coding score of the reading frame stretch [begin, end) of the strand (end -
// begin a multiple of 3): the sum over its codons but the last of the hexamer
// starting there, so that the last hexamer ends with the last codon.
double StretchScore(const std::vector<double>& sums, std::uint64_t begin, std::uint64_t end);

}  // namespace vaskel::viral
