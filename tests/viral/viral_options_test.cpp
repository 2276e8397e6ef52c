/*
 * Feeds argument lists to the option reader of the viral program and checks its result, the
 * messages on stdout and the settings it leaves. A rejected value does not stop the reading: it
 * prints a note, keeps the default and leaves an error pending. A later option with a valid value
 * clears that error, while a flag or the end of the list turns it into a failure. The last tests
 * cover the usage text and the check that decides when it is needed.
 */
#include "viral/viral_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vaskel::viral {

namespace {

struct Parsed {
    int result;
    RunSettings settings;
    std::string output;
};

// CheckViralOptions on "vaskel_v g.fa out.txt" followed by the given options.
Parsed Parse(std::vector<std::string> options) {
    std::vector<std::string> args = {"vaskel_v", "g.fa", "out.txt"};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers refer into the strings of args, so args must be complete before this loop and
    // stay unchanged until the call returns.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    testing::internal::CaptureStdout();
    p.result = CheckViralOptions(static_cast<int>(argv.size()), argv.data(), p.settings);
    p.output = testing::internal::GetCapturedStdout();
    return p;
}

const char* const LENGTH_NOTE = "Note:  Please define the minimum orf length between 30 and 10000 bp.\n";

TEST(CheckOptions, DefaultsWithoutOptions) {
    Parsed p = Parse({});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.output, "");
    EXPECT_EQ(p.settings.geneMinLen, 90u);
    EXPECT_EQ(p.settings.maximumED, 6.9);
    EXPECT_EQ(p.settings.minimumVZ, 0.0);
    EXPECT_EQ(p.settings.startType, 1);
    EXPECT_EQ(p.settings.geneticCode.number, 11);
    EXPECT_FALSE(p.settings.seedFromFile);
    EXPECT_EQ(p.settings.seedFile, " ");
}

TEST(CheckOptions, RejectedValueFollowedByValidValueOptionGoesOn) {
    // The 20 is below the minimum of 30, so the length stays at 90. The accepted 5 then clears the
    // pending error and the result is 0.
    Parsed p = Parse({"-l", "20", "-e", "5"});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.output, LENGTH_NOTE);
    EXPECT_EQ(p.settings.geneMinLen, 90u);
    EXPECT_EQ(p.settings.maximumED, 5.0);
}

TEST(CheckOptions, FlagWhileErrorPendingStops) {
    // The flag is reported as unrecognized only because of the pending error. Reading stops there,
    // so neither -s nor the -e after it takes effect.
    Parsed p = Parse({"-l", "20", "-s", "-e", "5"});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.output, std::string(LENGTH_NOTE) + "Unrecognized option -s\n");
    EXPECT_FALSE(p.settings.singleStrand);
    EXPECT_EQ(p.settings.maximumED, 6.9);
}

TEST(CheckOptions, PendingErrorAtTheEndFails) {
    // The flag comes before the bad value here, so it is stored even though the call fails.
    Parsed p = Parse({"-s", "-l", "20"});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.output, LENGTH_NOTE);
    EXPECT_TRUE(p.settings.singleStrand);
}

TEST(CheckOptions, MissingValueAtTheEnd) {
    const struct {
        const char* option;
        const char* message;
    } cases[] = {
        {"-l", "ERROR: Bad minimum long orf length -l\n"},
        {"-e", "ERROR: maximum squared Euclid distance -e\n"},
        {"-c", "ERROR: minimum coding potential score-c\n"},
        {"-i", "ERROR: Bad start codon type -i\n"},
        {"-t", "ERROR: Error seed sequence file -t\n"},
    };
    for (const auto& c : cases) {
        // The valid -r in front shows that the failure comes from the last option, which has no
        // argument left to take as its value.
        Parsed p = Parse({"-r", c.option});
        EXPECT_EQ(p.result, -1) << c.option;
        EXPECT_EQ(p.output, c.message) << c.option;
    }
}

// Both limits of each range are accepted. Values past 32 bits are included because 4294967297
// would wrap to 1, a valid start type, and nan because it compares false with both limits and
// could slip through a test for values outside them.
TEST(CheckOptions, ValueRanges) {
    const struct {
        std::vector<std::string> options;
        bool accepted;
    } cases[] = {
        {{"-l", "30"}, true},
        {{"-l", "10000"}, true},
        {{"-l", "29"}, false},
        {{"-l", "10001"}, false},
        {{"-l", "4294967386"}, false},  // 2^32 + 90: refused, not wrapped to 90
        {{"-l", "99999999999999999999999"}, false},
        {{"-l", "-90"}, false},
        {{"-l", "abc"}, false},
        {{"-l300"}, true},
        {{"-i", "1"}, true},
        {{"-i3"}, true},
        {{"-i", "4"}, false},
        {{"-i", "0"}, false},
        {{"-i", "4294967297"}, false},
        {{"-e", "1.0"}, true},
        {{"-e", "10"}, true},
        {{"-e", "0.99"}, false},
        {{"-e", "nan"}, false},
        {{"-e", "inf"}, false},
        {{"-c", "0.5"}, true},
        {{"-c", "0.0"}, true},
        {{"-c", "0.6"}, false},
        {{"-c", "-0.05"}, false},
        {{"-c", "x"}, true},  // no number reads as 0
    };
    for (const auto& c : cases) {
        Parsed p = Parse(c.options);
        // Each rejected value is the last argument, so its error is still pending at the end and
        // the result is not 0. Accepted values must print nothing.
        EXPECT_EQ(p.result == 0, c.accepted) << c.options[0] << " " << c.options.back();
        EXPECT_EQ(p.output.empty(), c.accepted) << c.options[0] << " " << c.options.back();
    }
}

TEST(CheckOptions, OutOfRangeMessagesKeepTheDefaults) {
    Parsed p = Parse({"-i", "4"});
    EXPECT_EQ(p.output, "Note:  Please select the start type as 1, 2, or 3.\n");
    EXPECT_EQ(p.settings.startType, 1);
    // Parse starts from fresh settings each time, so the values checked are defaults and not
    // leftovers from the call before.
    p = Parse({"-c", "0.6"});
    EXPECT_EQ(p.output, "Note: Please define the minimum coding potential score in [0.0 : 0.5].\n");
    EXPECT_EQ(p.settings.minimumVZ, 0.0);
    p = Parse({"-e", "11"});
    EXPECT_EQ(p.output, "Note: Please define the maximum squared Euclid distance in [1.0 : 10.0].\n");
    EXPECT_EQ(p.settings.maximumED, 6.9);
}

TEST(CheckOptions, StoredValues) {
    Parsed p = Parse({"-l", "300", "-i3", "-c0.5", "-e", "5.5"});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.settings.geneMinLen, 300u);
    EXPECT_EQ(p.settings.startType, 3);
    EXPECT_EQ(p.settings.minimumVZ, 0.5);
    EXPECT_EQ(p.settings.maximumED, 5.5);
}

TEST(CheckOptions, SeedFileAttachedOrNext) {
    Parsed p = Parse({"-tseed.fa"});
    EXPECT_TRUE(p.settings.seedFromFile);
    EXPECT_EQ(p.settings.seedFile, "seed.fa");
    // Taking -s as the file name also clears the error left by -l 20, which is why the result is
    // 0, and it keeps -s from acting as a flag.
    p = Parse({"-l", "20", "-t", "-s"});  // the next argument is the value, whatever it is
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.settings.seedFile, "-s");
    EXPECT_FALSE(p.settings.singleStrand);
}

TEST(CheckOptions, Flags) {
    // The extra x after -s is ignored, so a flag may carry trailing characters. The -m option
    // selects genetic code 4 in place of the default 11.
    Parsed p = Parse({"-sx", "-m", "-r", "-o", "-n", "-p"});
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(p.settings.singleStrand);
    EXPECT_EQ(p.settings.geneticCode.number, 4);
    EXPECT_TRUE(p.settings.relocateStart);
    EXPECT_TRUE(p.settings.keepOverlappingGene);
    EXPECT_TRUE(p.settings.outNaSequence);
    EXPECT_TRUE(p.settings.outAaSequence);
}

TEST(CheckOptions, UnrecognizedArguments) {
    // An unknown option, a word without a dash, a lone dash and an empty argument all end the
    // reading, so the -s behind them is never applied.
    for (const char* arg : {"-x", "s", "-", ""}) {
        Parsed p = Parse({"-r", arg, "-s"});
        EXPECT_EQ(p.result, -1) << arg;
        EXPECT_EQ(p.output, std::string("Unrecognized option ") + arg + "\n");
        EXPECT_FALSE(p.settings.singleStrand);
    }
}

TEST(Usage, NeededForFewArgumentsOrAnOptionInPlaceOfTheGenome) {
    const char* two[] = {"vaskel_v", "g.fa"};
    EXPECT_TRUE(UsageNeeded(2, two));
    const struct {
        const char* genome;
        // A dash followed by more characters counts as an option in the genome's place, and an
        // empty name is refused as well. A lone dash passes as a name.
        bool needed;
    } cases[] = {{"g.fa", false},      {"9.fa", false}, {".g.fa", false}, {"/tmp/g.fa", false},
                 {"./g.fa.gz", false}, {"-", false},    {"-s", true},     {"--gff", true},
                 {"", true}};
    for (const auto& c : cases) {
        const char* argv[] = {"vaskel_v", c.genome, "out.txt"};
        EXPECT_EQ(UsageNeeded(3, argv), c.needed) << c.genome;
    }
}

TEST(Usage, TextHasAnEmptyLineAndNineteenLines) {
    testing::internal::CaptureStdout();
    PrintUsage("./vaskel_v");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\nUSAGE: ./vaskel_v <genome-file> <output-file> [options] \n  Options are: \n", 0), 0u);
    // The text opens with a line end, so nineteen lines of usage make 20 line ends in all.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 20);
    EXPECT_NE(out.find("\n    -p     Translate predicted genes into protein primary sequence.\n"),
              std::string::npos);
}

}  // namespace

}  // namespace vaskel::viral
