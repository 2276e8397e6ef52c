// Start codon relocation: discriminants trained on the seeds move the predicted genes' starts.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "genome.h"
#include "orf.h"

// Eligibility checks for the seed genes: start codon and strand ends always,
// the length check only with more than 400 seeds.
std::array<int, 3> SeedEligibilityChecks(std::size_t seedCount);

// Trains the start discriminants on the seeds and relocates the starts of genes
// (only the start side moves; no candidate lies outside the gene's segment and
// a gene open at its 5' end keeps its start). Prints the progress line and returns true once
// training succeeded; returns false without printing, genes unchanged, when it
// cannot train. codingCoefficients holds the 10 coding-zone coefficients. The
// genes are shared by threads threads.
bool RelocateStartCodons(const std::vector<GeneRecord>& seeds, std::vector<GeneRecord>& genes,
                         const Genome& genome, const double* codingCoefficients,
                         const CodonSet& specialDoubleStrand, int threads);
