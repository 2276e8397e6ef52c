#include "strand_scan.h"

#include "console.h"

namespace {

std::vector<ScannedOrf> ScanStrand(std::string_view strand, char letter,
                                   const std::vector<Segment>& segments, std::uint64_t minLength,
                                   const CodonSet& codons, bool openEnds) {
    auto orfs = FindOrfsInSegments(strand, letter, segments, minLength, codons, openEnds);
    if (orfs.size() > ORF_WARNING_COUNT)
        PrintLine("Warning : Perhaps the genome sequence is too large or minimum gene length is too small to deal with.");
    return orfs;
}

}  // namespace

std::vector<GeneRecord> ScanBothStrands(const Genome& genome, std::uint64_t minLength,
                                        const CodonSet& codons, bool openEnds) {
    const std::vector<Segment> segments = Segments(genome);
    const auto onWatson = ScanStrand(genome.watson, 'd', segments, minLength, codons, openEnds);
    const auto onCrick = ScanStrand(genome.crick, 'c', segments, minLength, codons, openEnds);
    auto orfs = OrfRecords(onWatson, onCrick);
    if (!orfs.empty()) QuickSort(orfs, 0, long(orfs.size()) - 1);
    return orfs;
}
