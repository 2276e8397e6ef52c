// Starts known on grounds other than the start model: a gene of an operon
// often begins on the stop codon of the gene before it on the same strand,
// its start overlapping that stop by 4 bases (atgA) or 1 (taAtg), as
// translation runs on from one into the next. Such starts let the weights of
// the start terms be fitted on labels the start model did not choose itself.
// Cannot fail. Genes are GeneChoice: 1-based inclusive, '+' / '-'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "refine/gene_set_dp.h"
#include "seq/genetic_code.h"

namespace vaskel::bacterial {

// The stop ends of a gene set: the last base of each + gene, the first of each - gene.
struct StopEnds {
    std::vector<std::uint64_t> plus;   // sorted
    std::vector<std::uint64_t> minus;  // sorted
};

// The stop ends of the genes, in any order.
StopEnds StopEndsOf(const std::vector<GeneChoice>& genes);

// Whether a gene from this choice's start would overlap the stop of a gene of
// the set just before it, on its strand, by 4 bases or by 1.
bool IsCoupledStart(const StopEnds& ends, const GeneChoice& choice);

// The share of the coupled starts of a gene set not met by chance, from the
// genome itself. Where no gene of the set follows a stop in the frame of a
// coupling, a start codon sits where the coupling would put one only by
// chance; at the stops a gene does follow, open in that frame from there to
// its start, it sits there more often by the true couplings, their share of
// those stops (seen - chance) / (1 - chance). 1 when nothing tells.
double CoupledTrueShare(std::string_view watson, std::string_view crick, const std::vector<GeneChoice>& genes,
                        const std::vector<std::string>& startCodons, const GeneticCode& geneticCode);

}  // namespace vaskel::bacterial
