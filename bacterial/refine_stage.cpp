#include "refine_stage.h"

#include "console.h"
#include "essential_step.h"
#include "gene_output.h"
#include "refine.h"
#include "record_order.h"
#include "result_table.h"
#include "seed_selection.h"
#include "strand_scan.h"

namespace {

constexpr int FAILURE = 255;
constexpr int FATAL_FAILURE = 1;
constexpr std::uint64_t LONG_ORF_LENGTH = 500;

int Fail(const char* message) {
    PrintError("");
    PrintError(message);
    return FAILURE;
}

void PrintStartModel(const StartModel& m) {
    if (!m.trained) {
        PrintLine("No start model could be learnt: starts are chosen by coding alone.");
        return;
    }
    PrintLine(Format("Ribosome-binding motif of the starts: %s, in %.0f%% of the genes", 
                     MotifConsensus(m.motif).c_str(), 100 * m.motif.share));
}

}  // namespace

bool RefineApplies(const Genome& genome) {
    if (genome.watson.size() >= REFINE_MIN_BASES) return true;
    PrintLine(Format("Note: --refine needs a genome of at least %llu bp to learn its models from;",
                     (unsigned long long)REFINE_MIN_BASES));
    PrintLine("      this one is smaller, so the genes are found by the default stages.");
    return false;
}

int RunRefined(const Genome& genome, const VaskelSettings& settings, const std::string& genomeFile,
               const std::string& outputFile) {
    const ReorderedGenome reordered = CanonicalOrder(genome);
    OrfScan scan = ScanBothStrands(reordered.genome, LONG_ORF_LENGTH, ScanCodons(settings.geneticCode), false,
                                   settings.extras.threads);
    PrintScanWarnings(scan);
    std::vector<GeneRecord> longOrfs = std::move(scan.orfs);
    PrintLine(Format("The number of all the ORFs longer than  500 bp:%21zu", longOrfs.size()));
    if (longOrfs.empty()) return Fail("ERROR!!! No proper 'long' ORF can be extracted.");
    const SeedSelection selection =
        SelectSeeds(longOrfs, reordered.genome.watson, reordered.genome.crick, reordered.genome.gc,
                    settings.extras.threads);
    longOrfs = {};
    if (selection.seeds.empty()) return Fail("ERROR!!! No enough proper 'seed' ORFs can be extracted.");
    PrintLine("Refining: calibrated coding scores, start model, one gene set   .....");
    RefineResult refined = RefineGenes(reordered.genome, settings, selection.seeds, selection.shadows);
    switch (refined.status) {
        case RefineStatus::TrainFailed:
            PrintError("Fail to train the model.");
            return FATAL_FAILURE;
        case RefineStatus::NoCandidate:
            return Fail("ERROR!!! No proper 'candidate' ORF can be extracted.");
        case RefineStatus::NoGene:
            return Fail("Fail to recognize genes.");
        case RefineStatus::Ok:
            break;
    }
    PrintStartModel(refined.startModel);
    refined.genes = GenesInInputOrder(refined.genes, reordered, genome);
    if (const int status = WriteResultTable(refined.genes, genome.firstLine, outputFile, settings.geneMinLen);
        status != 0)
        return status;
    bool written = WriteRequestedFiles(refined.genes, genome, outputFile, settings);
    OutputStyle style{"vaskel", ScoreKind::ZIndex, true, genomeFile, {}};
    style.trainingSummary = {{"seed ORFs", std::to_string(selection.seeds.size())},
                             {"refined", "yes"}};
    written = WriteExtraOutputs(genome, refined.genes, style, settings.geneticCode, settings.extras) && written;
    return written ? 0 : FAILURE;
}
