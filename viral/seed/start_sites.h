// Start-site prediction (-r): start codon candidates, their features and the
// built-in discriminant. Cannot fail: a gene without candidates keeps its start.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/orf.h"
#include "viral/seed/viral_genome.h"

namespace vaskel::viral {

// One start codon candidate of a gene; positions are 1-based in the scanned strand string.
struct GeneStartType {
    std::uint32_t start = 0;     // first base of the candidate codon
    std::uint32_t end = 0;       // the gene's last base
    double xSlope = 0.0;         // x walk over the short upstream window
    double ySlope = 0.0;         // y walk over the same window
    double zSlope = 0.0;         // z walk over the long window
    std::uint32_t distance = 0;  // candidate start minus ORF start
    std::uint32_t span = 0;      // ORF length
    double codonPrior = 0.0;     // prior probability of the candidate's codon
    double codingContrast = 0.0; // minus upstream coding score times downstream coding score
};

// The start codon candidates of the ORF from..to (1-based, from at its start
// codon) of a strand string: in-frame codons of the codon set within the first
// 70 percent of the ORF, before any in-frame stop codon, at most NUM_START_MAX.
// A feature whose window does not lie wholly inside the string is 0.
std::vector<GeneStartType> FindPossibleStart(std::string_view strand, std::uint32_t from,
                                             std::uint32_t to, const CodonSet& codons);

// The start of the best-scoring candidate; the earlier one on equal scores, 0 without candidates.
std::uint32_t PredictRealStart(const std::vector<GeneStartType>& candidates);

// Moves every gene's start codon end (start for 'd', end for 'c') to its predicted start site.
void RelocateStarts(std::vector<GeneRecord>& genes, const Genome& genome, const CodonSet& codons);

}  // namespace vaskel::viral
