// vaskel_v: predicts the protein-coding genes of one viral or phage genome.
#include <new>
#include <string>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "io/command_line.h"
#include "io/console.h"
#include "io/exit_status.h"
#include "viral/gene_stages.h"
#include "util/memory_reuse.h"
#include "io/gene_files.h"
#include "io/gene_output.h"
#include "viral/seed/gene_report.h"
#include "seq/genome_reader.h"
#include "io/input_checks.h"
#include "viral/seed/viral_genome.h"
#include "viral/viral_options.h"
#include "viral/viral_outputs.h"

using namespace vaskel;
using namespace vaskel::viral;

namespace {

int RunVaskelV(int argc, const char* const* argv) {
    // Every line of vaskel_v, errors too, goes to its console.
    SendErrorsToConsole();
    // 1. Command line.
    if (WantsHelp(argc, argv)) {
        PrintHelp(argc > 0 ? argv[0] : "vaskel_v");
        return EXIT_OK;
    }
    if (WantsVersion(argc, argv)) {
        PrintVersion();
        return EXIT_OK;
    }
    // Options may stand before, between or after the two file names.
    const ArrangedArguments arguments = FileNamesFirst(argc, argv, "lecit");
    if (arguments.fileNames < 2 || UsageNeeded(arguments.argc(), arguments.argv.data())) {
        PrintUsage(argc > 0 ? argv[0] : "vaskel_v");
        return EXIT_ERROR;
    }
    RunSettings settings;
    if (CheckViralOptions(arguments.argc(), arguments.argv.data(), settings) != 0) {
        PrintError(HelpHint(argv[0]));
        return EXIT_ERROR;
    }
    if (settings.extras.quiet) QuietConsole();
    const std::string genomeName = arguments.argv[1];
    const std::string outputName = arguments.argv[2];
    if (WritesToStandardOutput(settings.extras) || outputName == "-") SendConsoleToStandardError();

    // 2. Banner; no output file may be one of the input files, and every one
    // can be written, each a file of its own, before any work.
    PrintBanner();
    if (!OutputsAreNotInputs(genomeName, outputName, settings)) return EXIT_ERROR;
    if (const std::string error = CheckViralOutputs(outputName, settings); !error.empty()) {
        PrintLine("");
        PrintError(error);
        return EXIT_ERROR;
    }

    // 3. Genome length.
    std::string genomeText;
    if (CheckSeqLen(genomeName, SequenceFileKind::Genome, genomeText, settings.extras.threads) == 0) return EXIT_ERROR;

    // 4. Seed file check.
    std::string seedText;
    if (settings.seedFromFile &&
        CheckSeqLen(settings.seedFile, SequenceFileKind::Seed, seedText) == 0)
        return EXIT_ERROR;

    // 5. Genome reading: both strands, filtered.
    Genome genome;
    if (!LoadGenome(genomeText, genomeName, genome, settings.extras.threads)) return EXIT_ERROR;
    const std::string firstLine = genome.firstLine;
    genomeText = std::string();

    // 6. Genome summary.
    PrintGenomeSummary(genome);
    if (const std::string note = DraftNote(genome.records.size(), settings.extras.partial); !note.empty())
        PrintLine(note);

    // 7.-13. Genes: the seed method, or the models learnt per record (--refine).
    // Under --refine the score is a log odds of coding, and named so.
    const ScoreKind score = settings.extras.refine ? ScoreKind::LogOdds : ScoreKind::VzScore;
    const ViralGenes found =
        settings.extras.refine ? RefinedGenes(genome, settings) : SeedGenes(genome, settings, seedText);
    switch (found.status) {
        case ViralGenesStatus::Ok: break;
        case ViralGenesStatus::Refused: return EXIT_ERROR;
        case ViralGenesStatus::NoGenes:
            ReportNoGenes(firstLine, outputName, ScoreColumn(score, true));
            return EXIT_ERROR;
    }
    const std::vector<GeneRecord>& genes = found.genes;

    // 14. Gene count.
    PrintGeneCount(settings.geneMinLen, genes.size());

    // 15. Report.
    if (!OutReport(firstLine, genes, outputName, ScoreColumn(score, true))) return EXIT_ERROR;

    // 16. Sequence files.
    bool written = true;
    if (settings.outNaSequence)
        written = OutGeneSeq(genes, genome, outputName, GeneFileOwner::VaskelV) && written;
    if (settings.outAaSequence)
        written = OutProteinSeq(genes, genome, outputName, settings.geneticCode,
                                GeneFileOwner::VaskelV) && written;
    const OutputStyle style{"vaskel_v", score, genomeName, {}, CommandLineText(argc, argv)};
    written = WriteExtraOutputs(genome, genes, style, settings.geneticCode, settings.extras) && written;

    // 17. Done. A seed of the user's that finds no gene is no result to go on with.
    if (settings.seedFromFile && !settings.extras.refine && genes.empty()) {
        PrintLine("");
        PrintLine("ERROR!!! The seed sequence of '" + settings.seedFile +
                  "' finds no gene in the genome: it holds no gene, or one unlike the genome's.");
        return EXIT_ERROR;
    }
    return written ? EXIT_OK : EXIT_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    try {
        return RunVaskelV(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintError("Can't allocate enough memory.");
        return EXIT_FATAL;
    }
}
