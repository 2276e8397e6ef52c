#include "strand_scan.h"

#include "console.h"
#include "parallel_for.h"

namespace {

void WarnWhenMany(const std::vector<ScannedOrf>& orfs) {
    if (orfs.size() > ORF_WARNING_COUNT)
        PrintLine("Warning : Perhaps the genome sequence is too large or minimum gene length is too small to deal with.");
}

}  // namespace

std::vector<GeneRecord> ScanBothStrands(const Genome& genome, std::uint64_t minLength,
                                        const CodonSet& codons, bool openEnds, int threads) {
    const std::vector<Segment> segments = Segments(genome);
    // The two strands on two threads; the warnings after both, in strand order.
    std::vector<ScannedOrf> onStrand[2];
    ParallelFor(2, 1, threads, [&](std::size_t strand, std::size_t) {
        onStrand[strand] = FindOrfsInSegments(strand == 0 ? genome.watson : genome.crick,
                                              strand == 0 ? 'd' : 'c', segments, minLength, codons, openEnds);
    });
    WarnWhenMany(onStrand[0]);
    WarnWhenMany(onStrand[1]);
    auto orfs = OrfRecords(onStrand[0], onStrand[1]);
    if (!orfs.empty()) QuickSort(orfs, 0, long(orfs.size()) - 1);
    return orfs;
}
