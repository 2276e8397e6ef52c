// vaskel's command-line options and run settings.
#pragma once

#include <cstdint>

#include "orf.h"

struct VaskelSettings {
    std::uint64_t geneMinLen = 90;  // -g n, 30 to 1000
    char mycoplasmaSign = 'N';      // -m: TGA read as tryptophan, no stop codon
    char outNaSequence = 'N';       // -n
    char outAaSequence = 'N';       // -p
    char outEssential = 'N';        // -e
    // Start codons atg, gtg, ttg and stop codons taa, tag, tga; -m blanks tga.
    CodonSet seedDoubleStrand{{"atg", "gtg", "ttg"}, {"taa", "tag", "tga"}};
    CodonSet specialDoubleStrand{{"atg", "gtg", "ttg"}, {"taa", "tag", "tga"}};
};

// Reads the options from argv[3] on into settings, writing its messages to
// standard error. Returns 0 when the options are acceptable, -1 otherwise.
int CheckOptions(int argc, const char* const* argv, VaskelSettings& settings);

// The seven lines of the usage text.
void PrintUsage(const char* programName);
