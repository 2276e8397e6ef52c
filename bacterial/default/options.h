// vaskel's command-line options and run settings. A refused command line is
// CheckOptions's -1, after its messages.
#pragma once

#include <cstdint>

#include "seq/genetic_code.h"
#include "io/run_options.h"

namespace vaskel::bacterial {

struct VaskelSettings {
    std::uint64_t geneMinLen = 90;  // -g n, 30 to 1000
    bool geneMinLenGiven = false;   // -g was given (else --model takes the model's length)
    GeneticCode geneticCode = BacterialCode();  // table 11; -m: table 4 (TGA is tryptophan); --code N
    bool outNaSequence = false;       // -n
    bool outAaSequence = false;       // -p
    bool outEssential = false;        // -e
    ExtraOptions extras;            // the long options
};

// Reads the options from argv[3] on into settings, writing its messages to
// standard error. Returns 0 when the options are acceptable, -1 otherwise.
int CheckOptions(int argc, const char* const* argv, VaskelSettings& settings);

// The seven lines of the usage text.
void PrintUsage(const char* programName);

// The help text of --help, every option with its range, on standard output.
void PrintHelp(const char* programName);

// The line of --version: the program's version and that of its method, as the banner names it.
void PrintVersion();

}  // namespace vaskel::bacterial
