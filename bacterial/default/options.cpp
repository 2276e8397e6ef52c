/*
 * Turns the arguments after the two file names into a VaskelSettings, and prints the usage, help
 * and version texts. Each argument goes first to the long-option reader and, when that does not
 * claim it, to a switch on its second character. Values are stored as they are read, so settings
 * may be partly filled when CheckOptions returns -1. Checks that need the final values, such as
 * --meta against --save-model, run once after the loop.
 */
#include "bacterial/default/options.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "io/console.h"

namespace vaskel::bacterial {

namespace {

void Unrecognized(const char* argument) { PrintError(std::string("Unrecognized option ") + argument); }

// The unsigned decimal number at the front of text, as the standard
// conversion reads it; a value too large for 64 bits reads as the largest.
unsigned long long ReadUnsigned(const char* text) {
    errno = 0;
    // Text without digits reads as 0 and a small negative such as -5 wraps to a huge number, so
    // the range test in CheckOptions refuses both. Characters after the digits are ignored: "90bp"
    // reads as 90.
    return std::strtoull(text, nullptr, 10);
}

// The long options' checks and their genetic code; false after a message.
bool SettleExtraOptions(VaskelSettings& settings) {
    // This runs after the loop, so the genetic code passed here already reflects -m wherever it
    // stood on the command line.
    std::string error = SettleLongOptions(settings.extras, settings.geneticCode);
    // --meta learns nothing from its input: it has no model to save.
    if (error.empty() && settings.extras.meta && !settings.extras.saveModelFile.empty())
        error = "ERROR!!! --meta learns nothing from the genome, so it has no model to save (--save-model).";
    if (!error.empty()) {
        PrintError(error);
        return false;
    }
    return true;
}

}  // namespace

int CheckOptions(int argc, const char* const* argv, VaskelSettings& settings) {
    bool accepted = true;
    // A refused short option lets the loop go on, so later arguments still get their messages; a
    // refused long option returns at once.
    for (int i = 3; i < argc; ++i) {
        const char* arg = argv[i];
        std::string error;
        switch (TakeLongOption(argc, argv, i, settings.extras, error)) {
            // This continue belongs to the for loop, while the break for NotLong leaves only this
            // switch and goes on to the short options.
            case LongOptionStatus::Taken: continue;
            case LongOptionStatus::Refused: PrintError(error); return -1;
            case LongOptionStatus::NotLong: break;
        }
        if (arg[0] != '-') {
            Unrecognized(arg);
            accepted = false;
            continue;
        }
        // Only the character after the dash decides. A lone "-" has the terminating zero there and
        // ends in the default case.
        switch (arg[1]) {
            case 'g': {
                const char* value = arg + 2;
                // "-g90" carries its value in the same argument; a bare "-g" takes the next one,
                // and the ++i keeps the loop from reading that value as an option.
                if (*value == '\0') {
                    if (i + 1 >= argc) {
                        PrintError(std::string("ERROR: Bad minimum gene length ") + arg);
                        accepted = false;
                        break;
                    }
                    value = argv[++i];
                }
                const unsigned long long n = ReadUnsigned(value);
                if (n >= 30 && n <= 1000) {
                    settings.geneMinLen = n;
                    // Set even for "-g 90", because the number alone cannot tell a given 90 from
                    // the default.
                    settings.geneMinLenGiven = true;
                    accepted = true;
                } else {
                    PrintError("Note: Please define the minimum gene length between 30 and 1000 bp.");
                    accepted = false;
                }
                break;
            }
            case 'e': case 'm': case 'n': case 'p':
                if (!accepted) {
                    Unrecognized(arg);
                    break;
                }
                if (arg[1] == 'e') settings.outEssential = true;
                if (arg[1] == 'n') settings.outNaSequence = true;
                if (arg[1] == 'p') settings.outAaSequence = true;
                if (arg[1] == 'm') settings.geneticCode = MycoplasmaCode();
                break;
            default:
                Unrecognized(arg);
                accepted = false;
        }
    }
    if (!accepted) return -1;
    return SettleExtraOptions(settings) ? 0 : -1;
}

void PrintUsage(const char* programName) {
    PrintLine(std::string("USAGE: ") + programName + " <genome-file> <output-file> [options] ");
    PrintLine("  Options are: ");
    PrintLine("    -g n   Set minimum gene length to n bp(default is 90).   ");
    PrintLine("    -m     For mycoplasma genomes, consider the triplet TGA encodes Trptomphan.");
    PrintLine("    -n     Output nucleotide acid sequences of predicted genes in FASTA format.");
    PrintLine("    -p     Translate predicted genes into protein primary sequence.");
    PrintLine("    -e     Predicted essential genes in sequenced bacteria.");
}

void PrintHelp(const char* programName) {
    PrintLine(std::string("USAGE: ") + programName + " <genome-file> <output-file> [options]");
    PrintLine("  Finds the protein-coding genes of a bacterial or archaeal genome and appends");
    PrintLine("  their table to the output file.");
    PrintLine("  Options:");
    PrintLine("    -g n   Minimum gene length in bp, 30 to 1000 (default 90).");
    PrintLine("    -m     Mycoplasma code: TGA is read as tryptophan, not as a stop codon.");
    PrintLine("    -n     Write the nucleotide sequences of the genes (FASTA) to gene_<output-file>.");
    PrintLine("    -p     Write the protein sequences of the genes (FASTA) to protein_<output-file>.");
    PrintLine("    -e     Predict essential genes with the outside tools kolbar.py and essential.");
    for (const std::string& line : ExtraUsageLines(true)) PrintLine(line);
}

void PrintVersion() { PrintLine(std::string("vaskel ") + VASKEL_VERSION + " (gene-finding method VASKEL 3.0)"); }

}  // namespace vaskel::bacterial
