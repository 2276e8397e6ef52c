// The gene lengths of a phage model, and what they say about the start of a
// gene whose ORF runs to an open 5' end (a record's edge or a gap): begun
// beyond the edge, or at one of the ORF's start codons inside. Lengths are in
// bases, counted per class of log-spaced lengths. Cannot fail: without genes
// the counts are all 0 and every candidate gets the same term.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vaskel::viral {

// Length classes [GENE_LENGTH_BASE * ratio^k, GENE_LENGTH_BASE * ratio^(k+1)),
// the first also holding shorter genes, the last longer ones.
inline constexpr int GENE_LENGTH_CLASSES = 16;
inline constexpr double GENE_LENGTH_BASE = 60.0;
inline constexpr double GENE_LENGTH_RATIO = 1.45;
// Pseudo-genes added to every class: a class without genes keeps a chance.
inline constexpr double GENE_LENGTH_PSEUDO = 0.5;

using GeneLengthCounts = std::array<double, GENE_LENGTH_CLASSES>;

// The counts of the genes of these lengths.
GeneLengthCounts CountGeneLengths(const std::vector<std::uint64_t>& lengths);

// Whether the counts hold any gene.
bool HasGeneLengths(const GeneLengthCounts& counts);

// The natural log of the chance that a gene is longer than length bases, by
// the counts (interpolated in log length within a class).
double LogLongerThan(const GeneLengthCounts& counts, double length);

// The natural log of the chance that a gene is length bases long, to the
// codon (three times the density at length).
double LogLengthChance(const GeneLengthCounts& counts, double length);

// The start terms of one ORF's candidates that the lengths give: a candidate
// beginning at the open 5' end (beyondEdge true) stands for every gene longer
// than its length, whose start lies beyond the edge (LogLongerThan); one at a
// start codon for the gene of its length (LogLengthChance). Relative to the
// best of the ORF's candidates (that one gets 0), so that the lengths choose
// the start and never whether the ORF holds a gene. Parallel to lengths.
std::vector<double> EdgeStartTerms(const GeneLengthCounts& counts, const std::vector<double>& lengths,
                                   const std::vector<bool>& beyondEdge);

}  // namespace vaskel::viral
