#include "viral/seed/viral_orfs.h"

#include "io/console.h"

namespace vaskel::viral {

ViralOrfScan ScanOrfs(const Genome& genome, const RunSettings& settings, const CodonSet& codons) {
    const std::vector<Segment> segments = Segments(genome);
    const bool open = settings.extras.partial;
    const std::vector<ScannedOrf> watson =
        FindOrfsInSegments(genome.watson, 'd', segments, settings.geneMinLen, codons, open);
    std::vector<ScannedOrf> crick;
    if (!settings.singleStrand)
        crick = FindOrfsInSegments(genome.crick, 'c', segments, settings.geneMinLen, codons, open);
    ViralOrfScan scan{OrfRecords(watson, crick), watson.size(), crick.size()};
    if (!scan.orfs.empty()) QuickSort(scan.orfs, 0, static_cast<long>(scan.orfs.size()) - 1);
    return scan;
}

void PrintOrfScan(const ViralOrfScan& scan, const RunSettings& settings) {
    for (const std::size_t count : {scan.onWatson, scan.onCrick})
        if (count > ORF_WARNING_COUNT)
            PrintLine(" Warning : The genome sequence is too large or minimum gene length is too small to deal with.");
    PrintLine(Format("The number of ORFs longer than %5u bp: %27zu", settings.geneMinLen,
                     scan.onWatson + scan.onCrick));
}

}  // namespace vaskel::viral
