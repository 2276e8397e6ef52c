// Starts known on grounds other than the start model: a gene of an operon
// often begins on the stop codon of the gene before it on the same strand,
// its start overlapping that stop by 4 bases (atgA) or 1 (taAtg), as
// translation runs on from one into the next. Such starts let the weights of
// the start terms be fitted on labels the start model did not choose itself.
#pragma once

#include <cstdint>
#include <vector>

#include "gene_set_dp.h"

// The stop ends of a gene set: the last base of each + gene, the first of each - gene.
struct StopEnds {
    std::vector<std::uint64_t> plus;   // sorted
    std::vector<std::uint64_t> minus;  // sorted
};

StopEnds StopEndsOf(const std::vector<GeneChoice>& genes);

// Whether a gene from this choice's start would overlap the stop of a gene of
// the set just before it, on its strand, by 4 bases or by 1.
bool IsCoupledStart(const StopEnds& ends, const GeneChoice& choice);
