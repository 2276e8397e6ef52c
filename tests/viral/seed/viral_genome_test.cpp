/*
 * Follows a genome from file to strands. CheckSeqLen reads the file into a text and counts its
 * letters, ReadSeq turns such a text into a lower-case sequence with its GC share and reports odd
 * letters, and LoadGenome makes the two filtered strands that the ORF search needs. Failures show
 * as a zero count or a false result, and the messages are part of what is checked.
 */
#include "viral/seed/viral_genome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vaskel::viral {

namespace {

TEST(CheckSeqLen, MessagesPerFileKind) {
    std::string text;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckSeqLen("no_such_genome.fa", SequenceFileKind::Genome, text), 0u);
    EXPECT_EQ(CheckSeqLen("no_such_seed.fa", SequenceFileKind::Seed, text), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR!!! Can't open the genome data file: 'no_such_genome.fa'.\n"
              "\nERROR!!! Can't open the file contiaining seed ORFs sequence.\n");
}

TEST(CheckSeqLen, CountsLettersOfTheFileReadOnce) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / "viral_genome.fa").string();
    // The count is 4 + 4 + 2 = 10: the title line, blanks, digits and the carriage return add
    // nothing. The text handed back still holds the title.
    std::ofstream(path) << ">title line\nACGT acgt 10\r\nnn\n";
    std::string text;
    EXPECT_EQ(CheckSeqLen(path, SequenceFileKind::Genome, text), 10u);
    EXPECT_EQ(text.substr(0, 12), ">title line\n");
    std::ofstream(path) << ">only a title\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckSeqLen(path, SequenceFileKind::Genome, text), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR!!! The genome data file '" + path + "' holds header lines but no sequence after them.\n");
    std::filesystem::remove(path);
}

TEST(ReadSeq, NonStandardReport) {
    SequenceReading r;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ReadSeq(">x\nacguNNx", "x.fa", r));
    // U is read as T (RNA), so only x is non-standard.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "!!! NOTE: non-standard 15 DNA base codes of IUPAC-IUB. \n"
              "!!!      total number: 1\n"
              "!!!      7 : x\n"
              "!!!      We have replaced these nonstandard bases with 'n'.\n");
    // Both N and the replaced x stay in the sequence, so positions do not shift and the GC share
    // is taken over all 7 letters, not over the 4 known bases.
    EXPECT_EQ(r.sequence, "acgtnnn");
    EXPECT_DOUBLE_EQ(r.gc, 2.0 / 7.0);
}

TEST(ReadSeq, StopsAfterTenThousandNonStandardLetters) {
    SequenceReading r;
    testing::internal::CaptureStdout();
    // The limit is inclusive: 10000 odd letters are replaced and reported, and one more makes the
    // call fail. The text has no title line, which is accepted.
    EXPECT_TRUE(ReadSeq(std::string(10000, 'x') + std::string(10000, 'a'), "x.fa", r));
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("!!!      total number: 10000\n"), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadSeq(std::string(10001, 'x') + std::string(10001, 'a'), "x.fa", r));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "!!! Note: there are two many non-standard DNA bases in the analyzed genome.\n");
}

TEST(LoadGenome, StrandsFilteredEachByItself) {
    Genome genome;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(LoadGenome(">g\nAtgDn", "g.fa", genome));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(genome.watson, "atgac");  // d -> a, n -> c
    // Crick is built from the unfiltered letters. Complementing the filtered Watson string atgac
    // would give gtcat instead, so the strands need not be complementary where the genome holds
    // ambiguity codes.
    EXPECT_EQ(genome.crick, "cccat");   // complement n h c a t, then h -> c, n -> c
    // GC is also taken before filtering: one g in atgdn is 1/5, whereas the filtered atgac would
    // give 2/5.
    EXPECT_DOUBLE_EQ(genome.gc, 0.2);
    testing::internal::CaptureStdout();
    // Values end at column 68: 48 characters of label, 19 spaces and 1 digit here, then 29 + 36 +
    // 3 for the GC line.
    PrintGenomeSummary(genome);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "The number of base pairs in the analyzed genome:" + std::string(19, ' ') + "5\n" +
                  "The GC content of the genome:" + std::string(36, ' ') + "20%\n");
    genome.gc = 0.498567;
    testing::internal::CaptureStdout();
    PrintGenomeSummary(genome);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(":                                 49.86%\n"),
              std::string::npos);
}

}  // namespace

}  // namespace vaskel::viral
