// The Z index decision: short genes penalised by the share of short genes, then
// the score and length filters that give the final gene array. Cannot fail.
#pragma once

#include <cstdint>
#include <vector>

#include "scan/orf.h"

namespace vaskel::bacterial {

// Row 0: share thresholds t0..t5 of the six bands; row 1: their weights w0..w5.
inline constexpr double Z_INDEX_COEFFICIENTS[2][6] = {
    {0.06, 0.08, 0.1, 0.14, 0.32, 0.4},
    {1.6, 1.5, 1.4, 0.16, 0.12, 0.05},
};

// Share of genes of 90 to 210 bases among genes of at least 90 bases (none counts as one).
double ShortGeneShare(const std::vector<GeneRecord>& genes);

// Lowers the scores of the genes in every length band whose threshold the
// share exceeds, the bands taken in order until one does not apply.
void ZIndexDec(std::vector<GeneRecord>& genes, double share, const double (&coefficients)[2][6]);

// Z indices of the genes, then only those with a Z index of at least 0 and a
// length of at least geneMinLen, in order. Empty: no gene recognised.
std::vector<GeneRecord> ZIndexDecision(std::vector<GeneRecord> genes, std::uint64_t geneMinLen);

}  // namespace vaskel::bacterial
