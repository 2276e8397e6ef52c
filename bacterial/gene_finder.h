// The genes of a bacterial or archaeal genome as vaskel finds them: every
// stage between the loaded genome and the written outputs, in one call, for
// the program and for the Python module alike.
//
// FindGenes takes the --refine road when the settings ask for it and the
// genome is large enough, else the default one: trained on the genome, or
// predicting with a saved model. It never prints: the console lines the
// program shows (errors included, in order) go to the result's log, handed to
// a progress sink after each stage when one is given. A failure is a status
// with its error line, never an exception (but std::bad_alloc).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "io/console.h"
#include "io/gene_output.h"
#include "seq/gene_record.h"
#include "seq/genome.h"
#include "bacterial/default/model_file.h"
#include "bacterial/default/options.h"
#include "bacterial/refine/refine_model.h"

namespace vaskel::bacterial {

enum class FinderStatus {
    Ok,
    Failed,       // an error in the input or a stage: the program ends with status 255
    NoDataFile,   // random.dat cannot be read or is not valid: status 255
    NoGenes,      // no candidate ORF or no gene found (after training): status 255
    TrainFailed,  // a model could not be trained: status 1
};

struct FinderResult {
    FinderStatus status = FinderStatus::Ok;
    std::string error;              // the error line when not Ok
    std::vector<GeneRecord> genes;  // sorted by start, in the genome's joined coordinates
    VaskelModel model;              // default road: the model learnt, or the saved one
    bool refined = false;           // the --refine road was taken (or --meta's)
    bool meta = false;              // --meta's road: every record with the shipped model that fits it
    RefineModel refineModel;        // --refine road: the model learnt, for --save-model
    std::size_t seedCount = 0;      // seed ORFs trained on (0 with a saved model)
    ConsoleLog log;                 // the console lines not yet handed to the sink
};

// Called after each stage with the lines so far; it may print and empty them.
using ProgressSink = std::function<void(ConsoleLog&)>;

// The genes of genome under settings. savedModel: predict with it instead of
// training (settings.geneMinLen already the model's unless -g was given).
// dataDir: the last folder where random.dat is looked for (RanNumGenerator).
// refineModels: with --refine, the one model to predict with instead of
// training; with --meta, the set to choose from instead of the shipped one.
FinderResult FindGenes(const Genome& genome, const VaskelSettings& settings, const VaskelModel* savedModel,
                       const std::string& dataDir, const ProgressSink& progress = {},
                       const std::vector<RefineModel>* refineModels = nullptr);

// The style of vaskel's GFF3, FASTA and picture outputs for a result;
// genomeName titles the picture.
OutputStyle FinderOutputStyle(const FinderResult& result, const VaskelSettings& settings,
                              const std::string& genomeName);

// What a caller of the engine without a command line sets.
struct FinderOptions {
    int geneticCode = 11;         // --code: an NCBI translation table number
    int threads = 1;              // --threads, 1 to 1024
    bool refine = false;          // --refine
    bool meta = false;            // --meta
    bool partial = false;         // --partial
    std::uint64_t minGeneLength = 0;  // -g, 30 to 1000; 0: not given (90, or a saved model's)
};

// The settings the command line with these options gives; "" or the
// program's error line for an option it would refuse.
std::string SettingsFromOptions(const FinderOptions& options, VaskelSettings& settings);

// The genome of in-memory sequences, one record each (named record_1 ...
// unless names are given, one per sequence), as the program would load it
// from a FASTA file of them; the strands are built on threads threads.
// "" or the error line: an empty sequence, FASTA text, letters that are
// mostly not nucleotides.
std::string GenomeFromSequences(const std::vector<std::string>& sequences, const std::vector<std::string>& names,
                                int threads, Genome& genome);

}  // namespace vaskel::bacterial
