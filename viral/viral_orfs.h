// The ORF scan of vaskel_v: both strands (the Watson strand only with -s) into one sorted array.
#pragma once

#include <vector>

#include "VASKEL_V.h"
#include "orf.h"
#include "viral_genome.h"

// Scans the strands for ORFs of at least geneMinLen bases, warning after a
// scan with very many, prints their number, and returns them as records
// numbered Watson first, then Crick, sorted by start.
std::vector<GeneRecord> ScanOrfs(const Genome& genome, const RunSettings& settings,
                              const CodonSet& codons);
