#include "viral/gene_stages.h"

#include "scan/overlap.h"
#include "viral/refine/refine.h"
#include "viral/seed/start_sites.h"
#include "viral/seed/viral_orfs.h"
#include "viral/seed/vz_score.h"

namespace vaskel::viral {

ViralGenes SeedGenes(const Genome& genome, const RunSettings& settings, std::string_view seedText) {
    ViralGenes result;
    // 7. ORF scan, and 9. the sorted ORF array.
    const CodonSet codons = ViralCodonSet(settings);
    ViralOrfScan scan = ScanOrfs(genome, settings, codons);
    PrintOrfScan(scan, settings);
    std::vector<GeneRecord> orfs = std::move(scan.orfs);

    // 8. No ORF.
    if (orfs.empty()) {
        result.status = ViralGenesStatus::NoGenes;
        return result;
    }

    // 10. Seed, VZ scores and candidates.
    switch (ScoreCodingPotential(orfs, genome, settings, seedText, result.genes)) {
        case SeedOutcome::Scored: break;
        case SeedOutcome::Refused: result.status = ViralGenesStatus::Refused; return result;
        case SeedOutcome::NoGenes: result.status = ViralGenesStatus::NoGenes; return result;
    }
    orfs = std::vector<GeneRecord>();

    // 11. Overlap resolution.
    if (!settings.keepOverlappingGene) ResolveOverlapsViral(result.genes, genome.gc);

    // 12. Length-dependent score cut.
    LengthScoreCut(result.genes, genome.gc);
    result.genes.shrink_to_fit();

    // 13. Start sites.
    if (settings.relocateStart) RelocateStarts(result.genes, genome, codons);
    return result;
}

ViralGenes RefinedGenes(const Genome& genome, const RunSettings& settings) {
    ViralGenes result;
    result.genes = RefineStage(genome, settings);
    if (result.genes.empty()) result.status = ViralGenesStatus::NoGenes;
    return result;
}

}  // namespace vaskel::viral
