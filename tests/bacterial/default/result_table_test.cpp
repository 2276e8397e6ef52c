/*
 * Checks the gene report byte for byte, both as the string from ResultReport and as the file
 * WriteResultTable appends to, together with the console lines around it. A fixed list of three
 * genes and the table text expected for it are shared by the tests; what varies is the sequence
 * line on top, the file state and the way writing fails. A failure has to return false and name
 * the file, on standard output when it can't be opened and on standard error when it can't be
 * written.
 */
#include "bacterial/default/result_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"
#include "records.h"

namespace vaskel::bacterial {

namespace fs = std::filesystem;

namespace {


// The last argument is printed as Z_Index with five decimals, so 0.123456 checks rounding to
// 0.12346.
const std::vector<GeneRecord> GENES = {SeedOrf(1, 9, 'd', 0.5), SeedOrf(100, 399, 'c', 1.0),
                                        SeedOrf(1200, 1499, 'd', 0.123456)};

// Starts with the blank line that follows the sequence line. Length counts both ends: 399 - 100 +
// 1 = 300.
const std::string TABLE =
    "\n"
    "            No        Start        Stop         Strand      Length     Z_Index\n"
    "\n"
    "            1            1            9            +            9      0.50000\n"
    "            2          100          399            -          300      1.00000\n"
    "            3         1200         1499            +          300      0.12346\n"
    "\n";

// The tests use bare relative file names, so they rely on the base fixture for a folder of their
// own.
class ResultTableTest : public InTempFolder {};

}  // namespace

TEST_F(ResultTableTest, ExactReportAndConsoleLines) {
    ::testing::internal::CaptureStdout();
    // The first gene has 9 bases and is still counted: the minimum length is printed, not applied,
    // so callers must filter beforehand.
    EXPECT_TRUE(WriteResultTable(GENES, ">gi|123 test genome", "result.txt", 90));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "The number of genes longer than   90 bp recognized by vaskel:      3\n"
              "Writing the result file   ..........................................\n");
    EXPECT_EQ(Slurp("result.txt"), "        >gi|123 test genome\n" + TABLE);
}

TEST_F(ResultTableTest, SequenceLine) {
    const std::string anonymous = "         >An anonymous input sequence";
    // A line starting with >g, in lower case, is quoted after eight spaces; the other cases, down
    // to the empty line, get the fixed text after nine.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {">gi|49175990|ref|NC_000913.2| E. coli", "        >gi|49175990|ref|NC_000913.2| E. coli"},
        {">g", "        >g"},
        {">NC_000913.3 E. coli", anonymous},
        {">Gi|1", anonymous},
        {">", anonymous},
        {"gattaca", anonymous},
        {"", anonymous},
    };
    for (const auto& [firstLine, expected] : cases)
        EXPECT_EQ(ResultReport(GENES, firstLine), expected + "\n" + TABLE) << firstLine;
}

TEST_F(ResultTableTest, AppendingTwiceKeepsBothReports) {
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(WriteResultTable(GENES, ">N", "result.txt", 90));
    // The second report goes behind the first, and its numbering restarts at 1 although the gene
    // was second in GENES.
    EXPECT_TRUE(WriteResultTable({GENES[1]}, ">gi|2", "result.txt", 300));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "The number of genes longer than   90 bp recognized by vaskel:      3\n"
              "Writing the result file   ..........................................\n"
              "The number of genes longer than  300 bp recognized by vaskel:      1\n"
              "Writing the result file   ..........................................\n");
    EXPECT_EQ(Slurp("result.txt"),
              "         >An anonymous input sequence\n" + TABLE +
                  "        >gi|2\n\n"
                  "            No        Start        Stop         Strand      Length     Z_Index\n\n"
                  "            1          100          399            -          300      1.00000\n\n");
}

TEST_F(ResultTableTest, UnopenableFileIsReportedOnStandardOutput) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The folder doesn't exist, so opening fails; the count line must not appear either.
    EXPECT_FALSE(WriteResultTable(GENES, ">g", "missing/result.txt", 90));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\nERROR!!! Can't create the result file 'missing/result.txt'.\n");
}

TEST_F(ResultTableTest, FullDiskIsAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Opening /dev/full succeeds and writing fails for lack of space. With buffered output that
    // may show up only at the flush, so success can't be judged from opening the file.
    fs::create_symlink("/dev/full", "full.txt");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteResultTable(GENES, ">g", "full.txt", 90));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nERROR!!! Can't write the result file 'full.txt'.\n");
    // The progress lines may be printed only once the report is written.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace vaskel::bacterial
