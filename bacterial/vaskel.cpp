// vaskel: protein-coding genes of a bacterial or archaeal genome.
//
// The driver reads as the road of a genome through the program: each stage is
// one call, with the console lines printed where the stage happens.

#include <cmath>
#include <chrono>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "coding_passes.h"
#include "console.h"
#include "memory_reuse.h"
#include "essential_step.h"
#include "file_checks.h"
#include "fisher.h"
#include "gene_output.h"
#include "gene_files.h"
#include "genome_loading.h"
#include "model_file.h"
#include "negative_samples.h"
#include "options.h"
#include "orf.h"
#include "overlap.h"
#include "refine_stage.h"
#include "result_table.h"
#include "seed_selection.h"
#include "start_relocation.h"
#include "strand_scan.h"
#include "zindex.h"

#ifndef VASKEL_DATA_DIR
#define VASKEL_DATA_DIR ""
#endif

namespace {

constexpr int FAILURE = 255;      // the exit call's -1, as the shell sees it
constexpr int FATAL_FAILURE = 1;  // allocation and training failures
constexpr std::uint64_t LONG_ORF_LENGTH = 500;
constexpr int RETRAINING_PASSES = 5;
constexpr const char* RELOCATING_LINE = "Relocating start codons for predicted genes   ......................";

// Processor time; on more threads it would add up theirs, so the wall clock then.
long ClockHundredths(int threads) {
    if (threads > 1)
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count() / 10);
    return long(std::clock() * 100.0 / CLOCKS_PER_SEC);
}

void PrintBanner() {
    PrintLine("");
    PrintLine("WELCOME TO THE PROTEIN-CODING GENE RECOGNITION SYSTEM OF VASKEL 3.0");
    PrintLine("");
}

void PrintGenomeSummary(const Genome& genome) {
    PrintLine(Format("The base pairs number of the genome (bp):%27zu", genome.watson.size()));
    PrintLine(Format("The GC content of the genome:%38.2f%%", 100 * genome.gc));
}

// Every file the run may write: the result file, its sequence files and the long options' outputs.
std::vector<std::string> AllOutputFiles(const std::string& outputFile, const VaskelSettings& settings) {
    std::vector<std::string> files = ExtraOutputFiles(settings.extras);
    files.push_back(outputFile);
    if (settings.outNaSequence) files.push_back(PrefixedName("gene_", outputFile));
    if (settings.outAaSequence || settings.outEssential) files.push_back(PrefixedName("protein_", outputFile));
    return files;
}

OutputStyle BacterialOutputStyle(const VaskelSettings& settings, const std::string& genomeFile,
                                 std::size_t seedCount) {
    OutputStyle style{"vaskel", ScoreKind::ZIndex, settings.geneticCode, true, genomeFile, {}};
    style.trainingSummary = {{"seed ORFs", std::to_string(seedCount)},
                             {"re-training passes", std::to_string(RETRAINING_PASSES)}};
    if (!settings.extras.modelFile.empty()) style.trainingSummary.push_back({"model", settings.extras.modelFile});
    return style;
}

// False, after the error line, when an output file is the input file itself.
bool OutputsApart(const std::string& inputFile, const char* what, const std::string& outputFile,
                  const VaskelSettings& settings) {
    for (const std::string& output : AllOutputFiles(outputFile, settings))
        if (IsSameFile(inputFile, output)) {
            PrintError("ERROR!!! The output file '" + output + "' is the " + what + " file itself.");
            return false;
        }
    return true;
}

int Fail(const char* message) {
    PrintError("");
    PrintError(message);
    return FAILURE;
}

// The shuffled negatives' random numbers; 0, or the status after an error line.
int ReadRandomTable(RandomTable& table) {
    switch (RanNumGenerator(table, RANDOM_PAIRS, VASKEL_DATA_DIR)) {
        case RandomFileStatus::CannotOpen:
            return Fail("ERROR!!! Can't open the random numbers file 'random.dat'.");
        case RandomFileStatus::Invalid:
            return Fail("ERROR!!! The random numbers file 'random.dat' must hold 40000 numbers from 0 to 1.");
        case RandomFileStatus::Ok:
            break;
    }
    return 0;
}

// The candidate ORFs and their count line; empty after the candidate error.
std::vector<GeneRecord> Candidates(const Genome& genome, const VaskelSettings& settings) {
    OrfScan scan = ScanCandidates(genome, settings);
    PrintScanWarnings(scan);
    std::vector<GeneRecord> candidates = std::move(scan.orfs);
    if (candidates.empty()) return candidates;
    const std::size_t longCandidates = CountLongCandidates(candidates, settings.geneMinLen);
    PrintLine(Format("The number of the ORFs longer than %4llu bp:%25zu",
                     (unsigned long long)settings.geneMinLen, longCandidates));
    if (longCandidates == 0) candidates.clear();
    return candidates;
}

// The seed material of a training run, which the passes and the start discriminant train on.
struct Training {
    SeedSelection selection;
    std::vector<double> seedFeatures;  // the seeds' feature rows
};

// Stages 3 to 5: the seeds and shadows, the seeds' features and those of
// their shuffled negatives. 0, or the status after the error line.
int SeedMaterial(const Genome& genome, const VaskelSettings& settings, SeedSelection& selection,
                 SeedFeatureMatrices& seedFeatures) {
    // 3. Long ORFs.
    OrfScan scan = ScanBothStrands(genome, LONG_ORF_LENGTH, settings.seedDoubleStrand, false, settings.extras.threads);
    PrintScanWarnings(scan);
    std::vector<GeneRecord> longOrfs = std::move(scan.orfs);
    PrintLine(Format("The number of all the ORFs longer than  500 bp:%21zu", longOrfs.size()));
    if (longOrfs.empty()) return Fail("ERROR!!! No proper 'long' ORF can be extracted.");

    // 4. Seed ORFs and shadow ORFs.
    selection = SelectSeeds(longOrfs, genome.watson, genome.crick, genome.gc, settings.extras.threads);
    longOrfs = {};
    if (selection.seeds.empty()) return Fail("ERROR!!! No enough proper 'seed' ORFs can be extracted.");

    // 5. Negative samples and the seeds' features.
    RandomTable randomTable;
    if (const int status = ReadRandomTable(randomTable); status != 0) return status;
    seedFeatures =
        BuildSeedMatrices(selection.seeds, genome.watson, genome.crick, randomTable, settings.extras.threads);
    return 0;
}

// Stages 3 to 6 on the genome itself: the seed material, then the first model
// and the coding-zone discriminant into model; the seeds and their features
// stay in training for the passes and the start discriminant. 0, or the
// status after the error line.
int TrainFirstModel(const Genome& genome, Training& training, VaskelModel& model,
                    const VaskelSettings& settings) {
    model.geneticCode = settings.geneticCode;
    model.geneMinLen = settings.geneMinLen;
    model.gc = genome.gc;
    SeedSelection selection;
    SeedFeatureMatrices seedFeatures;
    if (const int status = SeedMaterial(genome, settings, selection, seedFeatures); status != 0) return status;

    // 6. The first training.
    std::vector<double> trainingMatrix = FirstTrainingMatrix(seedFeatures);
    ScalingRanges ranges;
    PrintLine("Setting parameters and training ORFs   .............................");
    auto first = TrainStep(trainingMatrix, ranges, settings.extras.threads);
    if (!first) {
        PrintError("Fail to train the model.");
        return FATAL_FAILURE;
    }
    trainingMatrix = {};
    model.first = {std::move(*first), std::move(ranges)};
    model.codingZoneTrained =
        Fisher(selection.seeds.size(), selection.seeds.size(), seedFeatures.positive.data(),
               seedFeatures.negative.data(), 9, model.codingZone.data());
    seedFeatures.positive.swap(training.seedFeatures);
    training.selection = std::move(selection);
    model.seedCount = training.selection.seeds.size();
    return 0;
}

// The model of --model in place of training: the error line's status, or 0.
int LoadSavedModel(VaskelSettings& settings, VaskelModel& model) {
    const std::string error = ReadModelFile(settings.extras.modelFile, settings.geneticCode, model);
    if (!error.empty()) {
        PrintError(error);
        return FAILURE;
    }
    if (!settings.geneMinLenGiven) settings.geneMinLen = model.geneMinLen;
    return 0;
}

// GC contents further apart than this get a note that the model may not fit the genome.
constexpr double MODEL_GC_DISTANCE = 0.05;

void PrintSavedModelLines(const VaskelModel& model, const Genome& genome) {
    PrintLine(Format("Predicting with the saved model (training genome GC %.2f%%)   .........", 100 * model.gc));
    if (std::abs(genome.gc - model.gc) > MODEL_GC_DISTANCE)
        PrintLine(Format("Note: the model comes from a genome of another GC content (%.2f%%, not %.2f%%).",
                         100 * model.gc, 100 * genome.gc));
}

// Stage 7's passes: trained on the seeds against their shadows, or the saved model's.
PassStatus CodingPasses(const Genome& genome, Training& training, VaskelModel& model,
                        std::vector<GeneRecord>& genes, const VaskelSettings& settings) {
    ConsoleLog log;
    PassStatus status;
    if (!settings.extras.modelFile.empty()) {
        status = AppliedPasses(genome.watson, genome.crick, model.passes, genes, settings, log);
    } else {
        model.passes.clear();
        status = RetrainingPasses(genome.watson, genome.crick, training.seedFeatures, training.selection.shadows,
                                  genes, settings, log, &model.passes);
    }
    PrintLog(log);
    return status;
}

// Stage 10: the start discriminant trained on the seeds, or the saved model's.
void RelocateStarts(const Genome& genome, const std::vector<GeneRecord>& seeds, VaskelModel& model,
                    std::vector<GeneRecord>& genes, const VaskelSettings& settings) {
    const double* coding = model.codingZone.data();
    if (settings.extras.modelFile.empty()) {
        model.startTrained = model.codingZoneTrained &&
                             TrainStartCodons(seeds, genome, coding, settings.specialDoubleStrand, model.start,
                                              settings.extras.threads);
    }
    if (model.codingZoneTrained && model.startTrained) {
        PrintLine(RELOCATING_LINE);
        RelocateWithDiscriminant(genes, genome, coding, settings.specialDoubleStrand, model.start,
                                 settings.extras.threads);
    }
    if (!model.codingZoneTrained || !model.startTrained)
        PrintLine("Fail to relocat start codons for predicted genes.");
}

// --save-model: true unless the file cannot be written (after the error line).
bool SaveModel(const VaskelModel& model, const VaskelSettings& settings) {
    if (settings.extras.saveModelFile.empty()) return true;
    const std::string error = WriteModelFile(settings.extras.saveModelFile, model);
    if (!error.empty()) PrintError(error);
    return error.empty();
}

int Run(int argc, char** argv) {
    // 1. Options.
    if (WantsHelp(argc, argv)) {
        PrintHelp(argv[0]);
        return 0;
    }
    if (WantsVersion(argc, argv)) {
        PrintLine(std::string("vaskel ") + VASKEL_VERSION);
        return 0;
    }
    if (argc < 3) {
        PrintUsage(argv[0]);
        return FAILURE;
    }
    VaskelSettings settings;
    if (CheckOptions(argc, argv, settings) < 0) return FAILURE;
    const std::string genomeFile = argv[1];
    const std::string outputFile = argv[2];
    if (!OutputsApart(genomeFile, "genome", outputFile, settings)) return FAILURE;
    const bool usesSavedModel = !settings.extras.modelFile.empty();
    VaskelModel model;
    if (usesSavedModel) {
        if (!OutputsApart(settings.extras.modelFile, "model", outputFile, settings)) return FAILURE;
        if (const int status = LoadSavedModel(settings, model); status != 0) return status;
    }
    if (WritesToStandardOutput(settings.extras)) SendConsoleToStandardError();
    const long startClock = ClockHundredths(settings.extras.threads);
    PrintBanner();

    // 2. The genome and its two strands.
    Genome genome;
    if (!LoadGenome(genomeFile, genome, settings.extras.threads)) return FAILURE;
    PrintGenomeSummary(genome);
    if (settings.extras.refine && RefineApplies(genome))
        return RunRefined(genome, settings, genomeFile, outputFile);

    // 3. to 6. Training, or the saved model.
    Training training;
    if (usesSavedModel)
        PrintSavedModelLines(model, genome);
    else if (const int status = TrainFirstModel(genome, training, model, settings); status != 0)
        return status;

    // 7. Candidate ORFs, their classification and the re-training passes.
    std::vector<GeneRecord> candidates = Candidates(genome, settings);
    if (candidates.empty()) return Fail("ERROR!!! No proper 'candidate' ORF can be extracted.");
    ConsoleLog log;
    const std::vector<double> scores = FirstClassification(genome.watson, genome.crick, model.gc, candidates,
                                                           model.first.svm, model.first.ranges, settings, log);
    PrintLog(log);
    std::vector<GeneRecord> genes = PutativeGenes(candidates, scores);
    candidates = {};
    if (genes.empty()) return Fail("Fail to recognize genes.");
    switch (CodingPasses(genome, training, model, genes, settings)) {
        case PassStatus::TrainFailed:
            PrintError("Fail to train the model.");
            return FATAL_FAILURE;
        case PassStatus::NoGene:
            return Fail("Fail to recognize genes.");
        case PassStatus::Ok:
            break;
    }
    training.seedFeatures = {};
    RescaleScores(genes);

    // 8. Overlapping genes.
    PrintLine("Checking putative genes for overlap   ..............................");
    ResolveOverlapsBacterial(genes, genome.gc);
    if (genes.empty()) return Fail("Fail to recognize genes.");

    // 9. The Z index and the final genes.
    genes = ZIndexDecision(std::move(genes), settings.geneMinLen);
    if (genes.empty()) return Fail("Fail to recognize genes.");

    // 10. Start codons.
    RelocateStarts(genome, training.selection.seeds, model, genes, settings);
    training = {};

    // 11. The result table and the requested sequence files.
    if (const int status = WriteResultTable(genes, genome.firstLine, outputFile, settings.geneMinLen);
        status != 0)
        return status;
    bool filesWritten = WriteRequestedFiles(genes, genome, outputFile, settings);
    filesWritten = WriteExtraOutputs(genome, genes, BacterialOutputStyle(settings, genomeFile, model.seedCount),
                                     settings.extras) &&
                   filesWritten;
    filesWritten = SaveModel(model, settings) && filesWritten;

    const long endClock = ClockHundredths(settings.extras.threads);
    PrintLine(Format("Runtime (seconds):%50.2f", double(endClock - startClock) / 100));
    return filesWritten ? 0 : FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintError("Can't allocate enough memory.");
        return FATAL_FAILURE;
    }
}
