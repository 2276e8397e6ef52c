/*
 * Scans one or both strands for ORFs over a shared segment list, then merges the hits into one
 * sorted record array. Each strand is scanned and checked on its own, so the size warning judges
 * one strand's count, not the sum, and can print twice in a run.
 */
#include "viral_orfs.h"

#include "console.h"

namespace {

std::vector<ScannedOrf> ScanStrand(std::string_view strand, char letter,
                                   const std::vector<Segment>& segments, std::uint32_t minLength,
                                   const CodonSet& codons, bool openEnds) {
    std::vector<ScannedOrf> nodes =
        FindOrfsInSegments(strand, letter, segments, minLength, codons, openEnds);
    if (nodes.size() > ORF_WARNING_COUNT)
        PrintLine(" Warning : The genome sequence is too large or minimum gene length is too small to deal with.");
    return nodes;
}

}  // namespace

std::vector<GeneRecord> ScanOrfs(const Genome& genome, const RunSettings& settings,
                              const CodonSet& codons) {
    const std::vector<Segment> segments = Segments(genome);
    const bool open = settings.extras.partial;
    const std::vector<ScannedOrf> watson =
        ScanStrand(genome.watson, 'd', segments, settings.geneMinLen, codons, open);
    // Stays empty in a single-strand run, so the count and the merge below need no special case.
    std::vector<ScannedOrf> crick;
    if (!settings.singleStrand)
        crick = ScanStrand(genome.crick, 'c', segments, settings.geneMinLen, codons, open);
    PrintLine(Format("The number of ORFs longer than %5u bp: %27zu", settings.geneMinLen,
                     watson.size() + crick.size()));
    std::vector<GeneRecord> orfs = OrfRecords(watson, crick);
    // With no ORFs the last index would be -1, so the sort is skipped.
    if (!orfs.empty()) QuickSort(orfs, 0, static_cast<long>(orfs.size()) - 1);
    return orfs;
}
