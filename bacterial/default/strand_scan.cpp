#include "bacterial/default/strand_scan.h"

#include "io/console.h"
#include "util/parallel_for.h"

namespace vaskel::bacterial {

void NoteScanWarnings(const OrfScan& scan, ConsoleLog& log) {
    for (const std::size_t count : {scan.onWatson, scan.onCrick})
        if (count > ORF_WARNING_COUNT)
            Note(log, "Warning : Perhaps the genome sequence is too large or minimum gene length is too small to deal with.");
}

OrfScan ScanBothStrands(const Genome& genome, std::uint64_t minLength, const CodonSet& codons,
                        bool openEnds, int threads) {
    const std::vector<Segment> segments = Segments(genome);
    // The two strands on two threads.
    std::vector<ScannedOrf> onStrand[2];
    ParallelFor(2, 1, threads, [&](std::size_t strand, std::size_t) {
        onStrand[strand] = FindOrfsInSegments(strand == 0 ? genome.watson : genome.crick,
                                              strand == 0 ? 'd' : 'c', segments, minLength, codons, openEnds);
    });
    OrfScan scan{OrfRecords(onStrand[0], onStrand[1]), onStrand[0].size(), onStrand[1].size()};
    if (!scan.orfs.empty()) QuickSort(scan.orfs, 0, long(scan.orfs.size()) - 1);
    return scan;
}

}  // namespace vaskel::bacterial
