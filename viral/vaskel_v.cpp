// vaskel_v: predicts the protein-coding genes of one viral or phage genome.
#include <new>
#include <string>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "io/command_line.h"
#include "io/console.h"
#include "util/memory_reuse.h"
#include "io/gene_files.h"
#include "io/gene_output.h"
#include "viral/seed/gene_report.h"
#include "seq/genome_reader.h"
#include "io/input_checks.h"
#include "scan/overlap.h"
#include "viral/refine/refine.h"
#include "viral/seed/start_sites.h"
#include "viral/seed/viral_genome.h"
#include "viral/viral_options.h"
#include "viral/viral_outputs.h"
#include "viral/seed/viral_orfs.h"
#include "viral/seed/vz_score.h"

using namespace vaskel;
using namespace vaskel::viral;

namespace {

int RunVaskelV(int argc, const char* const* argv) {
    // 1. Command line.
    if (WantsHelp(argc, argv)) {
        PrintHelp(argc > 0 ? argv[0] : "vaskel_v");
        return 0;
    }
    if (WantsVersion(argc, argv)) {
        PrintVersion();
        return 0;
    }
    // Options may stand before, between or after the two file names.
    const ArrangedArguments arguments = FileNamesFirst(argc, argv, "lecit");
    if (arguments.fileNames < 2 || UsageNeeded(arguments.argc(), arguments.argv.data())) {
        PrintUsage(argc > 0 ? argv[0] : "vaskel_v");
        return EXIT_STATUS_ERROR;
    }
    RunSettings settings;
    if (CheckViralOptions(arguments.argc(), arguments.argv.data(), settings) != 0) {
        PrintLine(HelpHint(argv[0]));
        return EXIT_STATUS_ERROR;
    }
    if (settings.extras.quiet) QuietConsole();
    const std::string genomeName = arguments.argv[1];
    const std::string outputName = arguments.argv[2];
    if (WritesToStandardOutput(settings.extras) || outputName == "-") SendConsoleToStandardError();

    // 2. Banner; no output file may be one of the input files, and every one
    // can be written, each a file of its own, before any work.
    PrintBanner();
    if (!OutputsAreNotInputs(genomeName, outputName, settings)) return EXIT_STATUS_ERROR;
    if (const std::string error = CheckViralOutputs(outputName, settings); !error.empty()) {
        PrintLine("");
        PrintLine(error);
        return EXIT_STATUS_ERROR;
    }

    // 3. Genome length.
    std::string genomeText;
    if (CheckSeqLen(genomeName, SequenceFileKind::Genome, genomeText) == 0) return EXIT_STATUS_ERROR;

    // 4. Seed file check.
    std::string seedText;
    if (settings.seedFromFile &&
        CheckSeqLen(settings.seedFile, SequenceFileKind::Seed, seedText) == 0)
        return EXIT_STATUS_ERROR;

    // 5. Genome reading: both strands, filtered.
    Genome genome;
    if (!LoadGenome(genomeText, genomeName, genome)) return EXIT_STATUS_ERROR;
    const std::string firstLine = genome.firstLine;
    genomeText = std::string();

    // 6. Genome summary.
    PrintGenomeSummary(genome);
    if (const std::string note = DraftNote(genome.records.size(), settings.extras.partial); !note.empty())
        PrintLine(note);

    // 7.-13. Genes: the models learnt per record (--refine), or the seed stages.
    std::vector<GeneRecord> genes;
    if (settings.extras.refine) {
        genes = RefineStage(genome, settings);
        if (genes.empty()) {
            ReportNoGenes(firstLine, outputName, ScoreColumn(ScoreKind::LogOdds, true));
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
    // Under --refine the score is a log odds of coding, and named so.
    const ScoreKind score = settings.extras.refine ? ScoreKind::LogOdds : ScoreKind::VzScore;
    if (!OutReport(firstLine, genes, outputName, ScoreColumn(score, true))) return EXIT_STATUS_ERROR;

    // 16. Sequence files.
    bool written = true;
    if (settings.outNaSequence)
        written = OutGeneSeq(genes, genome, outputName, GeneFileOwner::VaskelV) && written;
    if (settings.outAaSequence)
        written = OutProteinSeq(genes, genome, outputName, settings.geneticCode,
                                GeneFileOwner::VaskelV) && written;
    const OutputStyle style{"vaskel_v", score, false, genomeName, {}, CommandLineText(argc, argv)};
    written = WriteExtraOutputs(genome, genes, style, settings.geneticCode, settings.extras) && written;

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
