/*
 * Checks, down to the exact bytes, the gene and protein files that OutGeneSeq and OutProteinSeq
 * write. A test builds gene records on a short genome, calls a writer while the console output is
 * captured, then reads the files back with Slurp. The owner argument decides whether a fixed-name
 * copy, gene_na.txt or protein_aa.txt, is made next to the named file. The writers append, so the
 * order of calls and the file names used within a test matter. The last test covers IsSameFile,
 * which compares files by identity and not by content.
 */
#include "io/gene_files.h"
#include "io/console.h"

#include <gtest/gtest.h>

#include "genomes.h"

#include <filesystem>
#include <fstream>

#include "io/file_checks.h"
#include "seq/strands.h"
#include "temp_folder.h"
#include "records.h"

namespace vaskel {

namespace fs = std::filesystem;

namespace {


// Every test runs in a fresh folder of its own, where the fixed-name copies land.
class GeneFilesTest : public InTempFolder {};

// Reads atg aaa taa: a start codon, one lysine codon and a stop. As gene 1..9 it gives 9 bp and
// the protein MK, whose length 9 / 3 - 1 = 2 leaves out the stop.
const std::string WATSON = "atgaaataa";
const std::string CRICK = CrickStrand(WATSON);

}  // namespace

TEST_F(GeneFilesTest, DirectGeneRecordsAndConsoleLines) {
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(OutGeneSeq(genes, GenomeOf(WATSON), "out.txt", GeneFileOwner::Vaskel));
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(WATSON), "out.txt", BacterialCode(), GeneFileOwner::Vaskel));
    // The file names are right-aligned to 68 columns: gene_out.txt has 12 letters and gets 56
    // spaces, protein_out.txt has 15 and gets 53. Other file names need other widths here.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Nuclotide acid sequences of predicted genes are saved in :\n" +
                  std::string(68 - 12, ' ') + "gene_out.txt\n"
                  "Traslated amino acid sequences of predicted genes are saved in :\n" +
                  std::string(68 - 15, ' ') + "protein_out.txt\n");
    EXPECT_EQ(Slurp("gene_out.txt"), ">Potential gene 1:1..9, 9 bp\natgaaataa\n");
    EXPECT_EQ(Slurp("protein_out.txt"), ">1|1..9|2_aa\nMK\n");
    // For the owner Vaskel the fixed-name copies match the named files byte for byte; VaskelV, in
    // the next test, gets no copies.
    EXPECT_EQ(Slurp("gene_na.txt"), Slurp("gene_out.txt"));
    EXPECT_EQ(Slurp("protein_aa.txt"), Slurp("protein_out.txt"));
}

TEST_F(GeneFilesTest, CrickGeneIsWrittenFromItsStartCodon) {
    // Watson "ccc ttatttcat gg": the Crick gene 4..12 reads atgaaataa.
    const std::string watson = "cccttatttcatgg";
    // Both headers keep the Watson coordinates 4..12, although the sequence is read backwards and
    // complemented.
    const std::vector<GeneRecord> genes = {SeedOrf(4, 12, 'c')};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(OutGeneSeq(genes, GenomeOf(watson), "out.txt", GeneFileOwner::VaskelV));
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(watson), "out.txt", BacterialCode(), GeneFileOwner::VaskelV));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Slurp("gene_out.txt"), ">Potential gene 1:4..12, 9 bp\natgaaataa\n");
    EXPECT_EQ(Slurp("protein_out.txt"), ">1|4..12|2_aa\nMK\n");
    EXPECT_FALSE(fs::exists("gene_na.txt"));
    EXPECT_FALSE(fs::exists("protein_aa.txt"));
}

// A line break follows every 70th letter and one more closes the record, so a sequence whose
// length divides by 70 ends in an empty line. The cases put first the bases and then the amino
// acids exactly on that edge, and then go one amino acid past it.
TEST_F(GeneFilesTest, SeventyLettersALine) {
    struct Case {
        std::size_t innerCodons;
        std::string bases;    // the sequence part of the nucleotide record
        std::string protein;  // the sequence part of the protein record
    };
    const auto aaa = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "aaa";
        return s;
    };
    // The start codon, 22 codons and one more a make 3 + 66 + 1 = 70.
    const std::string seventy = "atg" + aaa(22) + "a";  // the first 70 bases of every case
    const std::vector<Case> cases = {
        // 210 bases: three full lines, then an empty line.
        {68, seventy + "\n" + std::string(70, 'a') + "\n" + std::string(67, 'a') + "taa\n\n",
         "M" + std::string(68, 'K') + "\n"},
        // 213 bases: 70 amino acids on one line, then an empty line.
        {69, seventy + "\n" + std::string(70, 'a') + "\n" + std::string(70, 'a') + "\n" + "taa\n",
         "M" + std::string(69, 'K') + "\n\n"},
        // 216 bases: the 71st amino acid starts a second line.
        {70, seventy + "\n" + std::string(70, 'a') + "\n" + std::string(70, 'a') + "\n" + "aaataa\n",
         "M" + std::string(69, 'K') + "\nK\n"},
    };
    for (const Case& c : cases) {
        // Start and stop add two codons: 68 inner codons give 3 + 204 + 3 = 210 bases.
        const std::string watson = "atg" + aaa(c.innerCodons) + "taa";
        const std::vector<GeneRecord> genes = {SeedOrf(1, watson.size(), 'd')};
        // The writers append, so each case needs a file name of its own; the length serves as one.
        const std::string name = std::to_string(watson.size()) + ".txt";
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(OutGeneSeq(genes, GenomeOf(watson), name, GeneFileOwner::VaskelV));
        EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(watson), name, BacterialCode(), GeneFileOwner::VaskelV));
        ::testing::internal::GetCapturedStdout();
        const std::string length = std::to_string(watson.size());
        EXPECT_EQ(Slurp("gene_" + name),
                  ">Potential gene 1:1.." + length + ", " + length + " bp\n" + c.bases)
            << length;
        EXPECT_EQ(Slurp("protein_" + name),
                  ">1|1.." + length + "|" + std::to_string(watson.size() / 3 - 1) + "_aa\n" +
                      c.protein)
            << length;
    }
}

// The middle codon of gtg tga taa is a stop under the bacterial code, written as *, and W under
// the Mycoplasma code. The closing taa is dropped either way, and the gtg start is written as V
// here, not as M.
TEST_F(GeneFilesTest, MycoplasmaSignReadsTgaAsTryptophan) {
    const std::string watson = "gtgtgataa";
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(watson), "n.txt", BacterialCode(), GeneFileOwner::VaskelV));
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(watson), "y.txt", MycoplasmaCode(), GeneFileOwner::VaskelV));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Slurp("protein_n.txt"), ">1|1..9|2_aa\nV*\n");
    EXPECT_EQ(Slurp("protein_y.txt"), ">1|1..9|2_aa\nVW\n");
}

TEST_F(GeneFilesTest, ViralRecordsNeedNoCopy) {
    // Start and end are the fields set here; the strand, left at its default, is read as Watson.
    // Two equal records are both written, numbered 1 and 2.
    GeneRecord gene;
    gene.start = 1;
    gene.end = 9;
    const std::vector<GeneRecord> genes = {gene, gene};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(OutGeneSeq(genes, GenomeOf(WATSON), "v.txt", GeneFileOwner::VaskelV));
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(WATSON), "v.txt", BacterialCode(), GeneFileOwner::VaskelV));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Slurp("gene_v.txt"),
              ">Potential gene 1:1..9, 9 bp\natgaaataa\n>Potential gene 2:1..9, 9 bp\natgaaataa\n");
    EXPECT_EQ(Slurp("protein_v.txt"), ">1|1..9|2_aa\nMK\n>2|1..9|2_aa\nMK\n");
    EXPECT_FALSE(fs::exists("gene_na.txt"));
}

TEST_F(GeneFilesTest, AppendingTwiceDoublesTheRecordsAndTheCopy) {
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    const std::string once = ">1|1..9|2_aa\nMK\n";
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(WATSON), "out.txt", BacterialCode(), GeneFileOwner::Vaskel));
    EXPECT_EQ(Slurp("protein_aa.txt"), once);
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(WATSON), "out.txt", BacterialCode(), GeneFileOwner::Vaskel));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Slurp("protein_out.txt"), once + once);
    // Two records, not three: the copy mirrors the named file and does not gain its whole content
    // a second time.
    EXPECT_EQ(Slurp("protein_aa.txt"), once + once);
}

TEST_F(GeneFilesTest, UnwritableFileGivesTheErrorLineInsteadOfSavedLines) {
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The prefix goes on the file name and not on the folder, so the path tried is
    // missing/gene_out.txt; the folder is not created.
    EXPECT_FALSE(OutGeneSeq(genes, GenomeOf(WATSON), "missing/out.txt", GeneFileOwner::Vaskel));
    EXPECT_FALSE(OutProteinSeq(genes, GenomeOf(WATSON), "missing/out.txt", BacterialCode(), GeneFileOwner::Vaskel));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR!!! Can't create the file 'missing/gene_out.txt'.\n"
              "ERROR!!! Can't create the file 'missing/protein_out.txt'.\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists("gene_na.txt"));
}

TEST_F(GeneFilesTest, FullDiskIsAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Opening /dev/full succeeds and writing to it fails for lack of space, so a check made at
    // opening alone would miss the error. The link is named gene_full because the writer puts
    // gene_ before the output name.
    fs::create_symlink("/dev/full", "gene_full");
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    const std::string error = "ERROR!!! Can't create the file 'gene_full'.\n";
    // vaskel reports on standard error; vaskel_v, whose errors go to its
    // console (the console's rule), on standard output.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OutGeneSeq(genes, GenomeOf(WATSON), "full", GeneFileOwner::Vaskel));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), error);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    SendErrorsToConsole();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OutGeneSeq(genes, GenomeOf(WATSON), "full", GeneFileOwner::VaskelV));
    // Puts the setting back: it outlasts the call and would redirect errors that other tests in
    // this process expect on standard error.
    SendErrorsToConsole(false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), error);
}

TEST_F(GeneFilesTest, UnwritableCopyIsAnError) {
    // A folder that bears the copy's name makes the copy fail while the named file can still be
    // written.
    fs::create_directory("gene_na.txt");
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OutGeneSeq(genes, GenomeOf(WATSON), "out.txt", GeneFileOwner::Vaskel));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR!!! Can't create the file 'gene_na.txt'.\n");
    ::testing::internal::GetCapturedStdout();
    // The failed copy turns the result to false but leaves the named file whole.
    EXPECT_EQ(Slurp("gene_out.txt"), ">Potential gene 1:1..9, 9 bp\natgaaataa\n");
}

TEST_F(GeneFilesTest, CopyOntoItselfIsSkipped) {
    // Output names "na.txt" and "aa.txt" make the named files the fixed-name ones.
    const std::vector<GeneRecord> genes = {SeedOrf(1, 9, 'd')};
    ::testing::internal::CaptureStdout();
    // The prefix gene_ and na.txt give gene_na.txt, so source and copy are one file. Copying it
    // onto itself could empty or double it; two calls must leave exactly two records.
    EXPECT_TRUE(OutGeneSeq(genes, GenomeOf(WATSON), "na.txt", GeneFileOwner::Vaskel));
    EXPECT_TRUE(OutGeneSeq(genes, GenomeOf(WATSON), "na.txt", GeneFileOwner::Vaskel));
    EXPECT_TRUE(OutProteinSeq(genes, GenomeOf(WATSON), "aa.txt", BacterialCode(), GeneFileOwner::Vaskel));
    ::testing::internal::GetCapturedStdout();
    const std::string record = ">Potential gene 1:1..9, 9 bp\natgaaataa\n";
    EXPECT_EQ(Slurp("gene_na.txt"), record + record);
    EXPECT_EQ(Slurp("protein_aa.txt"), ">1|1..9|2_aa\nMK\n");
}

TEST_F(GeneFilesTest, SameFileTest) {
    std::ofstream("a.txt") << "a";
    std::ofstream("b.txt") << "a";
    fs::create_symlink("a.txt", "link.txt");
    // Links are followed, equal content does not count, and a file that does not exist is not even
    // the same as itself.
    EXPECT_TRUE(IsSameFile("a.txt", "a.txt"));
    EXPECT_TRUE(IsSameFile("a.txt", "./link.txt"));
    EXPECT_FALSE(IsSameFile("a.txt", "b.txt"));
    EXPECT_FALSE(IsSameFile("a.txt", "missing.txt"));
    EXPECT_FALSE(IsSameFile("missing.txt", "missing.txt"));
}

}  // namespace vaskel
