// vaskel's ORF scan of both strands.
#pragma once

#include <vector>

#include "genome.h"
#include "orf.h"

// ORFs of at least minLength bases of the Watson and then the Crick string,
// each inside one segment of the genome (with openEnds also running off one),
// numbered in that order and sorted by start; warns when a strand holds very
// many. The strands are scanned side by side when threads is 2 or more.
std::vector<GeneRecord> ScanBothStrands(const Genome& genome, std::uint64_t minLength,
                                        const CodonSet& codons, bool openEnds, int threads);
