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

#include "io/command_line.h"
#include "io/console.h"
#include "io/exit_status.h"
#include "util/memory_reuse.h"
#include "bacterial/default/essential_step.h"
#include "io/file_checks.h"
#include "io/gene_files.h"
#include "bacterial/gene_finder.h"
#include "io/gene_output.h"
#include "bacterial/default/genome_loading.h"
#include "io/input_checks.h"
#include "bacterial/default/model_file.h"
#include "bacterial/default/options.h"
#include "bacterial/default/result_table.h"
#include "bacterial/refine/refine_model_file.h"
#include "bacterial/vaskel_outputs.h"

#ifndef VASKEL_DATA_DIR
#define VASKEL_DATA_DIR ""
#endif

using namespace vaskel;
using namespace vaskel::bacterial;

namespace {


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

// False, after the error line, when an output file is the input file itself.
bool OutputsApart(const std::string& inputFile, const char* what, const std::string& outputFile,
                  const VaskelSettings& settings) {
    for (const PlannedOutput& output : VaskelOutputs(outputFile, settings))
        if (IsSameFile(inputFile, output.path)) {
            PrintError("ERROR!!! The output file '" + output.path + "' is the " + what + " file itself.");
            return false;
        }
    return true;
}

// The model of --model in place of training; false after the error line.
[[nodiscard]] bool LoadSavedModel(VaskelSettings& settings, VaskelModel& model) {
    const std::string error = ReadModelFile(settings.extras.modelFile, settings.geneticCode, model);
    if (!error.empty()) {
        PrintError(error);
        return false;
    }
    if (!settings.geneMinLenGiven) settings.geneMinLen = model.geneMinLen;
    return true;
}

// The models of --refine --model (one) or --meta --model (a set) in place of
// training; false after the error line.
[[nodiscard]] bool LoadRefineModels(VaskelSettings& settings, std::vector<RefineModel>& models) {
    const std::string error =
        ReadRefineModelFile(settings.extras.modelFile, settings.geneticCode, !settings.extras.meta, models);
    if (!error.empty()) {
        PrintError(error);
        return false;
    }
    if (!settings.geneMinLenGiven && !settings.extras.meta) settings.geneMinLen = models[0].geneMinLen;
    return true;
}

// --save-model: the model of the road taken; true unless the file cannot be
// written (after the error line).
bool SaveModel(const FinderResult& found, const VaskelSettings& settings) {
    if (settings.extras.saveModelFile.empty()) return true;
    if (found.meta) {
        PrintError("ERROR!!! The genes came from the shipped models: the genome taught no model to save.");
        return false;
    }
    const std::string error = found.refined ? WriteRefineModelFile(settings.extras.saveModelFile, found.refineModel)
                                            : WriteModelFile(settings.extras.saveModelFile, found.model);
    if (!error.empty()) PrintError(error);
    return error.empty();
}

int Run(int argc, char** argv) {
    // 1. Options, before, between or after the two file names.
    if (WantsHelp(argc, argv)) {
        PrintHelp(argv[0]);
        return EXIT_OK;
    }
    if (WantsVersion(argc, argv)) {
        PrintVersion();
        return EXIT_OK;
    }
    const ArrangedArguments arguments = FileNamesFirst(argc, argv, "g");
    if (arguments.fileNames < 2) {
        PrintUsage(argv[0]);
        return EXIT_ERROR;
    }
    VaskelSettings settings;
    if (CheckOptions(arguments.argc(), arguments.argv.data(), settings) < 0) {
        PrintError(HelpHint(argv[0]));
        return EXIT_ERROR;
    }
    if (settings.extras.quiet) QuietConsole();
    const std::string genomeFile = arguments.argv[1];
    const std::string outputFile = arguments.argv[2];
    if (!OutputsApart(genomeFile, "genome", outputFile, settings)) return EXIT_ERROR;
    // Every output can be written, and each is a file of its own, before any work.
    if (const std::string error = CheckVaskelOutputs(outputFile, settings); !error.empty()) {
        PrintError(error);
        return EXIT_ERROR;
    }
    const bool usesSavedModel = !settings.extras.modelFile.empty();
    VaskelModel model;
    std::vector<RefineModel> refineModels;
    const bool refineEngine = settings.extras.refine || settings.extras.meta;
    if (usesSavedModel) {
        if (!OutputsApart(settings.extras.modelFile, "model", outputFile, settings)) return EXIT_ERROR;
        if (!(refineEngine ? LoadRefineModels(settings, refineModels) : LoadSavedModel(settings, model)))
            return EXIT_ERROR;
    }
    if (WritesToStandardOutput(settings.extras) || outputFile == "-") SendConsoleToStandardError();
    const long startClock = ClockHundredths(settings.extras.threads);
    PrintBanner();

    // 2. The genome and its two strands.
    Genome genome;
    if (!LoadGenome(genomeFile, genome, settings.extras.threads)) return EXIT_ERROR;
    PrintGenomeSummary(genome);
    if (const std::string note = DraftNote(genome.records.size(), settings.extras.partial); !note.empty())
        PrintLine(note);

    // 3. to 10. The genes: trained on the genome or with the saved model, or --refine's.
    FinderResult found = FindGenes(genome, settings, usesSavedModel && !refineEngine ? &model : nullptr,
                                   VASKEL_DATA_DIR, PrintLog, usesSavedModel && refineEngine ? &refineModels : nullptr);
    switch (found.status) {
        case FinderStatus::Failed:
        case FinderStatus::NoDataFile:
        case FinderStatus::NoGenes: return EXIT_ERROR;
        case FinderStatus::TrainFailed: return EXIT_FATAL;
        case FinderStatus::Ok: break;
    }
    const std::vector<GeneRecord>& genes = found.genes;

    // 11. The result table and the requested sequence files.
    OutputStyle style = FinderOutputStyle(found, settings, genomeFile);
    style.commandLine = CommandLineText(argc, argv);
    if (!WriteResultTable(genes, genome.firstLine, outputFile, settings.geneMinLen, ScoreColumn(style.score, false)))
        return EXIT_ERROR;
    bool filesWritten = WriteRequestedFiles(genes, genome, outputFile, settings);
    filesWritten = WriteExtraOutputs(genome, genes, style, settings.geneticCode, settings.extras) && filesWritten;
    filesWritten = SaveModel(found, settings) && filesWritten;

    if (found.refined) return filesWritten ? EXIT_OK : EXIT_ERROR;  // the --refine road prints no runtime
    const long endClock = ClockHundredths(settings.extras.threads);
    PrintLine(Format("Runtime (seconds):%50.2f", double(endClock - startClock) / 100));
    return filesWritten ? EXIT_OK : EXIT_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintError("Can't allocate enough memory.");
        return EXIT_FATAL;
    }
}
