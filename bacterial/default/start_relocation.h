// Start codon relocation: discriminants trained on the seeds move the predicted
// genes' starts. Failure: training returns false, the genes untouched.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "seq/genome.h"
#include "scan/orf.h"
#include "bacterial/default/start_constants.h"
#include "bacterial/default/start_scoring.h"

namespace vaskel::bacterial {

// What start relocation learns from the seeds: the upstream window of the x
// and y slopes and the discriminant of the six start features with its constant.
struct StartDiscriminant {
    UpstreamWindow window{};
    std::array<double, START_FEATURES + 1> coefficients{};
};

// Eligibility checks for the seed genes: start codon and strand ends always,
// the length check only with more than 400 seeds.
std::array<int, 3> SeedEligibilityChecks(std::size_t seedCount);

// Trains the start discriminants on the seeds and relocates the starts of genes
// (only the start side moves; no candidate lies outside the gene's segment and
// a gene open at its 5' end keeps its start). Returns true once training succeeded; returns false, genes unchanged, when it
// cannot train. codingCoefficients holds the 10 coding-zone coefficients; the
// genes are shared by threads threads. learnt, when given, receives the trained discriminant.
bool RelocateStartCodons(const std::vector<GeneRecord>& seeds, std::vector<GeneRecord>& genes,
                         const Genome& genome, const double* codingCoefficients,
                         const CodonSet& codons, int threads,
                         StartDiscriminant* learnt = nullptr);

// The training half alone: the discriminant of the seeds; false when it cannot train.
bool TrainStartCodons(const std::vector<GeneRecord>& seeds, const Genome& genome,
                      const double* codingCoefficients, const CodonSet& codons,
                      StartDiscriminant& discriminant, int threads = 1);

// The relocation half alone: moves the genes' starts with a discriminant
// trained before (on this genome or another).
void RelocateWithDiscriminant(std::vector<GeneRecord>& genes, const Genome& genome,
                              const double* codingCoefficients, const CodonSet& codons,
                              const StartDiscriminant& discriminant, int threads = 1);

}  // namespace vaskel::bacterial
