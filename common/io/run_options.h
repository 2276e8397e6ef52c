// The long options that both programs take after the two file names: output
// formats, open gene ends, the genetic code, help and version. A refused
// option or combination comes back as its message (Refused, or a non-empty string).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "seq/genetic_code.h"

namespace vaskel::inline io {

struct ExtraOptions {
    std::string gffFile;   // --gff FILE: GFF3 of the genes ("-": standard output)
    std::string faaFile;   // --faa FILE: protein FASTA
    std::string fnaFile;   // --fna FILE: gene FASTA
    std::string plotFile;  // --plot FILE.svg: picture of the genome and its genes
    bool partial = false;  // --partial: genes may run off a record end or up to a gap
    std::optional<GeneticCode> geneticCode;  // --code N as given; SettleLongOptions takes it
    bool refine = false;   // --refine: every accuracy extension of the program
    bool meta = false;     // --meta (vaskel): each record on its own, with the shipped models
    int threads = 1;       // --threads N: worker threads; the output never depends on it
    std::string saveModelFile;  // --save-model FILE: what the run learnt
    std::string modelFile;      // --model FILE: predict with a saved model, no training
    bool quiet = false;         // --quiet: no console lines but errors, on standard error
};

// True for the long options that take the next argument as their value.
bool LongOptionTakesValue(const std::string& name);

enum class LongOptionStatus { NotLong, Taken, Refused };

// Takes argv[i] when it is one of the shared long options, with its value from
// argv[i + 1] (i then moves past it). Refused comes with a message in error.
LongOptionStatus TakeLongOption(int argc, const char* const* argv, int& i, ExtraOptions& options,
                                std::string& error);

// The checks across options: at most one output goes to standard output, and
// the named outputs differ. "" when they hold, else the message.
std::string CheckExtraOptions(const ExtraOptions& options);

// The checks above, then --code taken into code, the run's genetic code (-m
// may have made it table 4 already: another table with -m is refused).
// "" when all hold, else the message; code is then unchanged.
std::string SettleLongOptions(const ExtraOptions& options, GeneticCode& code);

// True when one argument is --help / --version.
bool WantsHelp(int argc, const char* const* argv);
bool WantsVersion(int argc, const char* const* argv);

// The output files that the long options name, standard output left out.
std::vector<std::string> ExtraOutputFiles(const ExtraOptions& options);

// True when one of the outputs is standard output: the console lines then go to standard error.
bool WritesToStandardOutput(const ExtraOptions& options);

// The usage lines of the shared long options; the saved-model options are vaskel's.
std::vector<std::string> ExtraUsageLines(bool withSavedModels);

// The line after a refused command line, pointing to --help.
std::string HelpHint(const std::string& programName);

// The version of both programs.
inline constexpr const char* VASKEL_VERSION = "3.1.0";

}  // namespace vaskel::io
