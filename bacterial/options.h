// vaskel's command-line options and run settings.
#pragma once

#include <cstdint>

#include "orf.h"
#include "run_options.h"

struct VaskelSettings {
    std::uint64_t geneMinLen = 90;  // -g n, 30 to 1000
    bool geneMinLenGiven = false;   // -g was given (else --model takes the model's length)
    int geneticCode = 11;      // -m: 4 (TGA read as tryptophan, no stop codon); --code N
    bool outNaSequence = false;       // -n
    bool outAaSequence = false;       // -p
    bool outEssential = false;        // -e
    // Start codons atg, gtg, ttg and stop codons taa, tag, tga; -m blanks tga.
    CodonSet seedDoubleStrand{{START_CODONS.begin(), START_CODONS.end()}, {STOP_CODONS.begin(), STOP_CODONS.end()}};
    CodonSet specialDoubleStrand{{START_CODONS.begin(), START_CODONS.end()}, {STOP_CODONS.begin(), STOP_CODONS.end()}};
    ExtraOptions extras;            // the long options
};

// Blanks the stop codons of the codon sets that settings.geneticCode reads as amino acids.
void ApplyGeneticCode(VaskelSettings& settings);

// Reads the options from argv[3] on into settings, writing its messages to
// standard error. Returns 0 when the options are acceptable, -1 otherwise.
int CheckOptions(int argc, const char* const* argv, VaskelSettings& settings);

// The seven lines of the usage text.
void PrintUsage(const char* programName);

// The help text of --help, every option with its range, on standard output.
void PrintHelp(const char* programName);

// The line of --version: the program's version and that of its method, as the banner names it.
void PrintVersion();
