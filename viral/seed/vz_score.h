// The seed, the 45 composition variables, the six VZ scores of every ORF and
// the candidate choice. Failure is a SeedOutcome (or SeedPassesTest's false).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "scan/orf.h"
#include "viral/seed/viral_genome.h"

namespace vaskel::viral {

// The 45 variables of a sequence: a 9-value single-base block (x, y, z per codon
// phase) and a 36-value block of conditional pair frequencies (12 per phase).
struct VariableVector {
    double v[VARIABLE_NUMBER];
};

// Writes the 45 variables of the first n bases of s into v.
void XyzValue(const char* s, std::size_t n, double* v);

// The longest ORF of the sorted array (the first of equally long ones), with
// only start, end and strand filled; seedLength receives its length.
GeneRecord PickSeedORF(const std::vector<GeneRecord>& orfs, std::uint64_t& seedLength);

// False when a seed of this length and these variables is unfit to train on:
// 210 bases or fewer, or up to 400 bases with v[4] - v[5] - v[6] above 0.3.
bool SeedPassesTest(const VariableVector& seed, std::uint64_t seedLength);

// The VZ score of one sequence against the seed: (maximumED - D) / (2 maximumED),
// D the squared Euclidean distance of the two variable vectors.
double VzScore(const char* s, std::size_t n, const VariableVector& seed, double maximumED);

// Fills the six VZ scores of every ORF: its own sequence from its 1st, 2nd and
// 3rd base, then its reverse complement from its 1st, 2nd and 3rd base; the
// ORFs are shared by threads threads.
void ScoreOrfs(std::vector<GeneRecord>& orfs, const Genome& genome, const VariableVector& seed,
               double maximumED, int threads);

// The ORFs whose own-frame score is at least minimumVZ and at least each of
// their five other scores, whole and in array order.
std::vector<GeneRecord> SelectCandidates(const std::vector<GeneRecord>& orfs, double minimumVZ);

enum class SeedOutcome {
    Scored,   // candidates chosen
    NoGenes,  // the seed failed its test
    Refused,  // the seed file holds too many non-standard letters (note printed)
};

// The coding-score stage: the seed from the longest ORF or, with -t, from
// seedText; the seed test; the VZ scores of every ORF; the candidates.
SeedOutcome ScoreCodingPotential(std::vector<GeneRecord>& orfs, const Genome& genome,
                                 const RunSettings& settings, std::string_view seedText,
                                 std::vector<GeneRecord>& candidates);

}  // namespace vaskel::viral
