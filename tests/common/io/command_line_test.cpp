/*
 * Checks that file names are moved ahead of the options on a command line, and that a command line
 * can be written out as one line of shell text. The ordering cases form a table: WithProgram puts
 * a program name before the given words, FileNamesFirst arranges them, and the test compares the
 * words after the name, the file name count and the name itself.
 */
#include "io/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskel {
namespace {

struct OrderCase {
    const char* name;
    std::vector<const char*> given;     // after the program name
    std::vector<const char*> arranged;  // after the program name
    std::size_t fileNames;
};

// Shown by its name in the test list, not as bytes.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

std::vector<const char*> WithProgram(const std::vector<const char*>& words) {
    std::vector<const char*> argv = {"vaskel_v"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

class FileNamesFirstCase : public testing::TestWithParam<OrderCase> {};

TEST_P(FileNamesFirstCase, PutsTheFileNamesFirst) {
    const OrderCase& c = GetParam();
    const std::vector<const char*> argv = WithProgram(c.given);
    // The letters name short options that take a value: -l and -t carry the next word along, as in
    // -l 300, while -s, not among them, stands alone.
    const ArrangedArguments arranged = FileNamesFirst(int(argv.size()), argv.data(), "lecit");
    std::vector<std::string> got(arranged.argv.begin() + 1, arranged.argv.end());
    EXPECT_EQ(got, std::vector<std::string>(c.arranged.begin(), c.arranged.end()));
    EXPECT_EQ(arranged.fileNames, c.fileNames);
    EXPECT_EQ(std::string(arranged.argv[0]), "vaskel_v");
}

// At most two words count as file names: a third, abc, keeps its place and fileNames stays 2. A
// lone - is a file name, and -- is dropped after turning what follows, even -g.fa, into file
// names.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, FileNamesFirstCase,
    testing::Values(
        OrderCase{"UsageOrderUnchanged", {"g.fa", "out.txt", "-l", "300", "-s"}, {"g.fa", "out.txt", "-l", "300", "-s"}, 2},
        OrderCase{"OptionsFirst", {"-l", "300", "-s", "g.fa", "out.txt"}, {"g.fa", "out.txt", "-l", "300", "-s"}, 2},
        OrderCase{"OptionsBetween", {"g.fa", "-t", "seed.fa", "out.txt"}, {"g.fa", "out.txt", "-t", "seed.fa"}, 2},
        OrderCase{"ValueAttached", {"-l300", "g.fa", "out.txt"}, {"g.fa", "out.txt", "-l300"}, 2},
        OrderCase{"ValueThatLooksLikeAnOption", {"-t", "-seed", "g.fa", "o"}, {"g.fa", "o", "-t", "-seed"}, 2},
        OrderCase{"LongOptionValue", {"--gff", "x.gff", "g.fa", "o", "--refine"}, {"g.fa", "o", "--gff", "x.gff", "--refine"}, 2},
        OrderCase{"DashIsAFileName", {"-", "-", "--gff", "-"}, {"-", "-", "--gff", "-"}, 2},
        OrderCase{"DoubleDashEndsOptions", {"-s", "--", "-g.fa", "out"}, {"-g.fa", "out", "-s"}, 2},
        OrderCase{"ThirdNameStaysWithTheOptions", {"g.fa", "out", "abc", "-s"}, {"g.fa", "out", "abc", "-s"}, 2},
        OrderCase{"OneName", {"-l", "300", "g.fa"}, {"g.fa", "-l", "300"}, 1},
        OrderCase{"ValueOptionLast", {"g.fa", "out", "-l"}, {"g.fa", "out", "-l"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineText, QuotesWhatAShellWouldSplitAndNamesTheProgramAlone) {
    const char* argv[] = {"/usr/local/bin/vaskel", "g.fna", "my out.txt", "--gff", "it's.gff", "line\nend"};
    // The program's folder is cut off. A quote inside quoted text closes it, adds \' and opens it
    // again; the line break becomes the four characters \x0A.
    EXPECT_EQ(CommandLineText(6, argv), "vaskel g.fna 'my out.txt' --gff 'it'\\''s.gff' 'line\\x0Aend'");
}

}  // namespace
}  // namespace vaskel
