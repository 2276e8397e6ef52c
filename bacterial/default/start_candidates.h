// Genes under start examination, their eligibility checks and their in-frame
// start candidates. Cannot fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/orf.h"

namespace vaskel::bacterial {

// One start candidate of a gene. Positions are 1-based on the gene's own strand.
struct OrfStartType {
    std::uint64_t start = 0;     // first base of the candidate's start codon
    std::uint64_t end = 0;       // last base of the gene's stop codon
    double xSlope = 0.0;         // start features 1 to 3
    double ySlope = 0.0;
    double zSlope = 0.0;
    std::uint64_t distance = 0;  // start - most upstream candidate start
    std::uint64_t span = 0;      // end - most upstream candidate start + 1
    double codonPrior = 0.0;     // start feature 5
    double codingContrast = 0.0; // start feature 4
    double score = 0.0;          // set by FindMax
    char mark = 'f';             // 't' for the candidate FindMax chose
};

// A gene's candidates: its current start, then the upstream candidates nearest
// to farthest, then the downstream candidates nearest to farthest.
using StartList = std::vector<OrfStartType>;

// One gene under examination; start and end are Watson coordinates.
struct GeneType {
    std::uint64_t sourceIndex = 0;  // 1-based place in the predicted-gene array
    std::uint64_t activeIndex = 0;  // 1-based running number; 0 once excluded
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    char strand = 'd';              // 'd' direct, anything else complementary
    std::uint64_t lowestStart = 1;  // no candidate before this strand position (its segment's first base)
    int startCheck = -1;            // 0 when the gene's own start scored highest
    StartList startList;
};

// Strand start (first base of the start codon) of a gene on its own strand.
std::uint64_t StrandStart(const GeneType& gene, std::uint64_t genomeLength);

// Strand end (last base of the stop codon) of a gene on its own strand.
std::uint64_t StrandEnd(const GeneType& gene, std::uint64_t genomeLength);

// The strand string a gene is read from: Watson for 'd', Crick otherwise.
std::string_view StrandString(const GeneType& gene, std::string_view watson, std::string_view crick);

// Runs the switched-on checks (start codon, near the strand ends, length) on
// every active gene, counts the exclusions per check in excluded and moves the
// eligible genes to the front. Returns the number of eligible genes.
std::size_t CheckSpecial(std::string_view watson, std::string_view crick, std::vector<GeneType>& genes,
                         const std::array<int, 3>& checks, std::array<std::uint64_t, 3>& excluded);

// Candidate list of the gene whose start codon is at realStart (> 3) and whose
// stop codon ends at end on the strand string sequence; no upstream candidate
// begins before lowestStart. Slopes are left at 0; codons comes from the
// program's start relocation codon set.
StartList FindStart(std::string_view sequence, std::uint64_t realStart, std::uint64_t end, double ratio,
                    unsigned maxCandidates, const CodonSet& codons, const double* codingCoefficients,
                    std::uint64_t lowestStart = 1);

}  // namespace vaskel::bacterial
