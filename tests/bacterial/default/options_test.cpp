/*
 * Runs command lines through CheckOptions and compares the returned status, the messages on
 * standard error and the settings left behind. The parameterised cases cover one option or a short
 * sequence each, with emphasis on how a later option changes the status after an error. Two plain
 * tests cover the flags, including the codon set that follows from the genetic code, and the usage
 * text.
 */
#include "bacterial/default/options.h"
#include "scan/orf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskel::bacterial {

namespace {

struct OptionCase {
    // Also becomes the test name suffix, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    std::vector<const char*> options;
    int result;
    const char* messages;  // standard error
    // The setting after the call; 90 is the default that remains when no length was accepted.
    std::uint64_t geneMinLen;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, FollowTheStatusOfTheLastDecision) {
    const OptionCase& c = GetParam();
    // The program name and the two file names come first, so the options under test start at index
    // 3.
    std::vector<const char*> argv = {"vaskel", "g.fa", "out.txt"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    VaskelSettings settings;
    testing::internal::CaptureStderr();
    const int result = CheckOptions(int(argv.size()), argv.data(), settings);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(settings.geneMinLen, c.geneMinLen);
}

const char* const NOTE = "Note: Please define the minimum gene length between 30 and 1000 bp.\n";

// The two huge lengths are 2^64 + 100 and 2^32 + 100: cut to 64 or 32 bits they would read as a
// valid 100. After the unknown -x, a valid -g brings the status back to 0, whereas -n is itself
// reported as unrecognized and the status stays -1.
INSTANTIATE_TEST_SUITE_P(
    Vaskel, Options,
    ::testing::Values(
        OptionCase{"LowestLength", {"-g", "30"}, 0, "", 30},
        OptionCase{"HighestLength", {"-g", "1000"}, 0, "", 1000},
        OptionCase{"Attached", {"-g100"}, 0, "", 100},
        OptionCase{"TooShort", {"-g", "29"}, -1, NOTE, 90},
        OptionCase{"TooLong", {"-g", "1001"}, -1, NOTE, 90},
        OptionCase{"NotANumber", {"-g", "abc"}, -1, NOTE, 90},
        OptionCase{"HugeIsNotWrappedIntoRange", {"-g", "18446744073709551716"}, -1, NOTE, 90},
        OptionCase{"WrapsAt64BitsIsStillRefused", {"-g", "4294967396"}, -1, NOTE, 90},
        OptionCase{"TrailingTextIgnored", {"-g", "120bp"}, 0, "", 120},
        OptionCase{"MissingValue", {"-g"}, -1, "ERROR: Bad minimum gene length -g\n", 90},
        OptionCase{"ValidLengthAfterAnError", {"-x", "-g", "100"}, 0, "Unrecognized option -x\n", 100},
        OptionCase{"FlagAfterAnError", {"-x", "-n"}, -1,
                   "Unrecognized option -x\nUnrecognized option -n\n", 90},
        OptionCase{"NotAnOption", {"abc"}, -1, "Unrecognized option abc\n", 90},
        OptionCase{"DashAlone", {"-"}, -1, "Unrecognized option -\n", 90},
        OptionCase{"ExtraLettersIgnored", {"-pq"}, 0, "", 90}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases above run as suite Vaskel/Options, so this plain test can share the name without
// mixing fixtures in one suite.
TEST(Options, FlagsSetTheirSettings) {
    const char* argv[] = {"vaskel", "g.fa", "out.txt", "-n", "-p", "-e", "-m"};
    VaskelSettings s;
    EXPECT_EQ(CheckOptions(7, argv, s), 0);
    EXPECT_TRUE(s.outNaSequence);
    EXPECT_TRUE(s.outAaSequence);
    EXPECT_TRUE(s.outEssential);
    EXPECT_EQ(s.geneticCode.number, 4);
    // Under code 4, tga is no longer a stop codon while the start codons stay the same.
    const CodonSet codons = ScanCodons(s.geneticCode);
    EXPECT_EQ(codons.starts, (std::vector<std::string>{"atg", "gtg", "ttg"}));
    EXPECT_EQ(codons.stops, (std::vector<std::string>{"taa", "tag"}));
}

TEST(Usage, PrintsSevenLines) {
    testing::internal::CaptureStdout();
    PrintUsage("./vaskel");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "USAGE: ./vaskel <genome-file> <output-file> [options] \n"
              "  Options are: \n"
              "    -g n   Set minimum gene length to n bp(default is 90).   \n"
              "    -m     For mycoplasma genomes, consider the triplet TGA encodes Trptomphan.\n"
              "    -n     Output nucleotide acid sequences of predicted genes in FASTA format.\n"
              "    -p     Translate predicted genes into protein primary sequence.\n"
              "    -e     Predicted essential genes in sequenced bacteria.\n");
}

}  // namespace

}  // namespace vaskel::bacterial
