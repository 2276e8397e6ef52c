// vaskel's ORF scan of both strands. Cannot fail: no ORF is an empty scan.
#pragma once

#include <vector>

#include "io/console.h"
#include "seq/genome.h"
#include "scan/orf.h"

namespace vaskel::bacterial {

// The ORFs of a two-strand scan and how many each strand gave.
struct OrfScan {
    std::vector<GeneRecord> orfs;  // numbered Watson first, then Crick, sorted by start
    std::size_t onWatson = 0;
    std::size_t onCrick = 0;
};

// ORFs of at least minLength bases of the Watson and then the Crick string,
// each inside one segment of the genome (with openEnds also running off one).
// The strands are scanned side by side when threads is 2 or more.
OrfScan ScanBothStrands(const Genome& genome, std::uint64_t minLength, const CodonSet& codons,
                        bool openEnds, int threads);

// The scan's warnings into log: one line per strand that holds very many ORFs.
void NoteScanWarnings(const OrfScan& scan, ConsoleLog& log);

}  // namespace vaskel::bacterial
