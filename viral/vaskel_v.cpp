// vaskel_v: predicts the protein-coding genes of one viral or phage genome.
#include <new>
#include <string>
#include <vector>

#include "VASKEL_V.h"
#include "console.h"
#include "memory_reuse.h"
#include "gene_files.h"
#include "gene_output.h"
#include "gene_report.h"
#include "genome_reader.h"
#include "overlap.h"
#include "refine.h"
#include "start_sites.h"
#include "viral_genome.h"
#include "viral_options.h"
#include "viral_orfs.h"
#include "vz_score.h"

namespace {

int RunVaskelV(int argc, const char* const* argv) {
    // 1. Command line.
    if (WantsHelp(argc, argv)) {
        PrintHelp(argc > 0 ? argv[0] : "vaskel_v");
        return 0;
    }
    if (WantsVersion(argc, argv)) {
        PrintLine(std::string("vaskel_v ") + VASKEL_VERSION);
        return 0;
    }
    if (UsageNeeded(argc, argv)) {
        PrintUsage(argc > 0 ? argv[0] : "vaskel_v");
        return EXIT_STATUS_ERROR;
    }
    RunSettings settings;
    if (check_options(argc, argv, settings) != 0) return EXIT_STATUS_ERROR;
    const std::string genomeName = argv[1];
    const std::string outputName = argv[2];
    if (WritesToStandardOutput(settings.extras)) SendConsoleToStandardError();

    // 2. Banner, and no output file may be one of the input files.
    PrintBanner();
    if (!OutputsAreNotInputs(genomeName, outputName, settings)) return EXIT_STATUS_ERROR;

    // 3. Genome length.
    std::string genomeText;
    if (CheckSeqLen(genomeName, SequenceFileKind::Genome, genomeText) == 0) return EXIT_STATUS_ERROR;

    // 4. Seed file check.
    std::string seedText;
    if (settings.seedYesNot &&
        CheckSeqLen(settings.seedFile, SequenceFileKind::Seed, seedText) == 0)
        return EXIT_STATUS_ERROR;

    // 5. Genome reading: both strands, filtered.
    Genome genome;
    if (!LoadGenome(genomeText, genomeName, genome)) return EXIT_STATUS_ERROR;
    const std::string firstLine = genome.firstLine;
    genomeText = std::string();

    // 6. Genome summary.
    PrintGenomeSummary(genome);

    // 7.-13. Genes: the models learnt per record (--refine), or the seed stages.
    std::vector<GeneRecord> genes;
    if (settings.extras.refine) {
        genes = RefineStage(genome, settings);
        if (genes.empty()) {
            ReportNoGenes(firstLine, outputName);
            return EXIT_STATUS_ERROR;
        }
    } else {
        // 7. ORF scan, and 9. the sorted ORF array.
        const CodonSet codons = ViralCodonSet(settings);
        ViralOrfScan scan = ScanOrfs(genome, settings, codons);
        PrintOrfScan(scan, settings);
        std::vector<GeneRecord> orfs = std::move(scan.orfs);

        // 8. No ORF.
        if (orfs.empty()) {
            ReportNoGenes(firstLine, outputName);
            return EXIT_STATUS_ERROR;
        }

        // 10. Seed, VZ scores and candidates.
        switch (ScoreCodingPotential(orfs, genome, settings, seedText, genes)) {
            case SeedOutcome::Scored: break;
            case SeedOutcome::Refused: return EXIT_STATUS_ERROR;
            case SeedOutcome::NoGenes: ReportNoGenes(firstLine, outputName); return EXIT_STATUS_ERROR;
        }
        orfs = std::vector<GeneRecord>();

        // 11. Overlap resolution.
        if (!settings.keepOverlappingGene) ResolveOverlapsViral(genes, genome.gc);

        // 12. Length-dependent score cut.
        LengthScoreCut(genes, genome.gc);
        genes.shrink_to_fit();

        // 13. Start sites.
        if (settings.relocateStart) RelocateStarts(genes, genome, codons);
    }

    // 14. Gene count.
    PrintGeneCount(settings.geneMinLen, genes.size());

    // 15. Report.
    if (!OutTitleLine(firstLine, outputName) || !OutGenePosition(genes, outputName))
        return EXIT_STATUS_ERROR;

    // 16. Sequence files.
    bool written = true;
    if (settings.outNaSequence)
        written = OutGeneSeq(genes, genome, outputName, GeneFileOwner::VaskelV) && written;
    if (settings.outAaSequence)
        written = OutProteinSeq(genes, genome, outputName, settings.geneticCode,
                                GeneFileOwner::VaskelV) && written;
    const OutputStyle style{"vaskel_v", ScoreKind::VzScore, settings.geneticCode, false, genomeName, {}};
    written = WriteExtraOutputs(genome, genes, style, settings.extras) && written;

    // 17. Done.
    return written ? 0 : EXIT_STATUS_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    try {
        return RunVaskelV(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintLine("Can't allocate enough memory.");
        return 1;
    }
}
