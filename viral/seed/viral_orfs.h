// The ORF scan of vaskel_v: both strands (the Watson strand only with -s) into
// one sorted array. Cannot fail: no ORF is an empty array.
#pragma once

#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "scan/orf.h"
#include "viral/seed/viral_genome.h"

namespace vaskel::viral {

// The ORFs of a scan and how many each strand gave.
struct ViralOrfScan {
    std::vector<GeneRecord> orfs;  // numbered Watson first, then Crick, sorted by start
    std::size_t onWatson = 0;
    std::size_t onCrick = 0;
};

// Scans the strands for ORFs of at least geneMinLen bases, inside the genome's segments.
ViralOrfScan ScanOrfs(const Genome& genome, const RunSettings& settings, const CodonSet& codons);

// The scan's console lines: a warning for a strand with very many ORFs, then their number.
void PrintOrfScan(const ViralOrfScan& scan, const RunSettings& settings);

}  // namespace vaskel::viral
