/*
 * Pins the exact text of the viral gene report and how it reaches a file. Single lines are checked
 * first, then the table and the no-gene report as assemblies of those lines. The file tests also
 * capture stdout, because writing a gene table prints a notice, while a failed write prints an
 * error and returns false. Title and table are appended, so a file left from an earlier run has to
 * be removed first.
 */
#include "viral/seed/gene_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "seq/genome_reader.h"
#include "records.h"

namespace vaskel::viral {

namespace {

const std::string HEADER =
    "            No        Start        Stop         Strand      Length    VZ Score";

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / name).string();
}

std::string Slurp(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}


// A line whose second character is g is echoed behind nine spaces. With N there, or with no second
// character at all, the fixed anonymous title is used.
TEST(TitleLine, SecondCharacterDecides) {
    EXPECT_EQ(TitleLine(">gi|9626243| phage"), "         >gi|9626243| phage");
    EXPECT_EQ(TitleLine(">NC_001416 phage"), "         >An anonymous inout sequence");
    EXPECT_EQ(TitleLine("agctta"), "         agctta");  // a sequence line is echoed too
    EXPECT_EQ(TitleLine(">"), "         >An anonymous inout sequence");
    EXPECT_EQ(TitleLine(""), "         >An anonymous inout sequence");
}

TEST(GeneTable, HeaderAndRows) {
    EXPECT_EQ(HeaderLine(), HEADER);
    // Columns are 13 characters wide, strand c prints as a minus sign, and the length counts both
    // ends: 400 - 101 + 1 = 300. The score keeps five significant digits, so 0.123456789 becomes
    // 0.12346.
    EXPECT_EQ(GeneRow(3, ViralOrf(101, 400, 'c', 0.123456789)),
              "            3          101          400            -          300      0.12346");
    EXPECT_EQ(GeneRow(1, ViralOrf(1, 90, 'd', 0.5)),
              "            1            1           90            +           90          0.5");
    // Five columns of 13 characters come first, so the score column starts at offset 65.
    EXPECT_EQ(GeneRow(12, ViralOrf(7, 96, 'd', 0.0000123)).substr(65), "     1.23e-05");
    EXPECT_EQ(GeneTable({}), "\n" + HEADER + "\n\n\n");
    EXPECT_EQ(GeneTable({ViralOrf(101, 400, 'c', 0.25)}),
              "\n" + HEADER + "\n\n" + GeneRow(1, ViralOrf(101, 400, 'c', 0.25)) + "\n\n");
}

TEST(NoGeneReport, Layout) {
    EXPECT_EQ(NoGeneReport(">N"), "\n         >An anonymous inout sequence\n\n" + HEADER + "\n\n");
    const std::string path = TempPath("viral_nogene.txt");
    std::filesystem::remove(path);
    testing::internal::CaptureStdout();
    ReportNoGenes(">gene x", path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "!!!!!! NOTE: THERE ARE NO GENES FOUND IN THE SEQUENCE\n");
    EXPECT_EQ(Slurp(path), "\n         >gene x\n\n" + HEADER + "\n\n");
    std::filesystem::remove(path);
}

TEST(OutGenePosition, AppendsAndAnnounces) {
    const std::string path = TempPath("viral_report.txt");
    std::filesystem::remove(path);
    const std::vector<GeneRecord> genes = {ViralOrf(1, 90, 'd', 0.5), ViralOrf(101, 400, 'c', 0.3)};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(OutTitleLine(">g", path));
    EXPECT_TRUE(OutGenePosition(genes, path));
    EXPECT_TRUE(OutTitleLine(">g", path));
    EXPECT_TRUE(OutGenePosition(genes, path));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string once = "         >g\n" + GeneTable(genes);
    EXPECT_EQ(Slurp(path), once + once);
    // The path is right-aligned to column 68, so a path of 20 characters gets 48 spaces before it.
    // Two titles and two tables give only two notices, so writing a title prints nothing.
    const std::string announce = "Chromosome positions of predicted genes are saved in :\n" +
                                 std::string(68 - path.size(), ' ') + path + "\n";
    EXPECT_EQ(out, announce + announce);
    std::filesystem::remove(path);
}

TEST(OutGenePosition, UnwritableFileIsAnError) {
    const std::string missing = TempPath("no_such_dir/report.txt");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OutGenePosition({}, missing));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR!!! Can't create the result file '" + missing + "'.\n");
    // /dev/full can be opened but refuses the data, so it reaches the write error instead of the
    // create error above. GTEST_SKIP leaves the test here, after the first half has been checked.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OutGenePosition({ViralOrf(1, 90, 'd', 0.5)}, "/dev/full"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR!!! Can't write the result file '/dev/full'.\n");
}

TEST(OutputsAreNotInputs, RefusesAnOutputThatIsAnInput) {
    const std::string genome = TempPath("viral_same.fa");
    std::ofstream(genome) << ">g\natg\n";
    RunSettings settings;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OutputsAreNotInputs(genome, genome, settings));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\nERROR!!! The result file '" + genome + "' is the genome data file", 0), 0u);
    EXPECT_TRUE(OutputsAreNotInputs(genome, TempPath("viral_other.txt"), settings));
    settings.seedFromFile = true;
    // The output now matches the seed file and no longer the genome, so the refusal must name the
    // other input.
    settings.seedFile = genome;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OutputsAreNotInputs(TempPath("viral_g.fa"), genome, settings));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is the seed sequence file"), std::string::npos);
    std::filesystem::remove(genome);
}

}  // namespace

}  // namespace vaskel::viral
