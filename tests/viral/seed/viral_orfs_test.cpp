/*
 * Runs the ORF scan on small built genomes and checks the records it returns and the count it
 * prints. The settings steer it twice: they go to the scan directly, for the minimum length and
 * the strands, and through ViralCodonSet, for the start and stop codons. Scan rebuilds the codon
 * set on each call, so a test can change one setting and scan again.
 */
#include "viral/seed/viral_orfs.h"

#include <gtest/gtest.h>

#include "genomes.h"

#include <string>

#include "seq/strands.h"

namespace vaskel::viral {

namespace {

std::vector<GeneRecord> Scan(const Genome& genome, const RunSettings& settings, std::string& out) {
    ViralOrfScan scan = ScanOrfs(genome, settings, ViralCodonSet(settings));
    testing::internal::CaptureStdout();
    PrintOrfScan(scan, settings);
    out = testing::internal::GetCapturedStdout();
    return scan.orfs;
}

TEST(ScanOrfs, BothStrandsNumberedWatsonFirstAndSorted) {
    // Watson ORF at 31..66; its reverse strand holds one at Crick 1..36 = Watson 71..106.
    const std::string orf = "atg" + std::string(30, 'c') + "taa";
    const std::string crickOrf = CrickStrand(orf);
    const Genome genome = GenomeOf(std::string(30, 'c') + orf + "cccc" + crickOrf);
    RunSettings settings;
    // The ORFs are 3 + 30 + 3 = 36 bases long, below the default minimum of 90.
    settings.geneMinLen = 30;
    std::string out;
    const auto orfs = Scan(genome, settings, out);
    EXPECT_EQ(out, "The number of ORFs longer than    30 bp:                           2\n");
    ASSERT_EQ(orfs.size(), 2u);
    EXPECT_EQ(orfs[0].id, 1);
    EXPECT_EQ(orfs[0].strand, 'd');
    EXPECT_EQ(orfs[0].start, 31u);
    EXPECT_EQ(orfs[0].end, 66u);
    EXPECT_EQ(orfs[0].state, GeneState::Kept);
    EXPECT_EQ(orfs[1].id, 2);
    EXPECT_EQ(orfs[1].strand, 'c');
    // Records of both strands hold Watson positions with start below end. In 106 bases Crick 1..36
    // maps to 107 - 36 = 71 and 107 - 1 = 106, so a Crick gene begins at its end field.
    EXPECT_EQ(orfs[1].start, 71u);
    EXPECT_EQ(orfs[1].end, 106u);
    settings.singleStrand = true;
    EXPECT_EQ(Scan(genome, settings, out).size(), 1u);
}

TEST(ScanOrfs, CodonSetsFollowTheSettings) {
    // The only start codon is gtg, with tga ending at base 36 and taa at base 69, so the end
    // position tells which stop codon was used.
    const Genome genome = GenomeOf("gtg" + std::string(30, 'c') + "tga" + std::string(30, 'c') + "taa");
    RunSettings settings;
    settings.geneMinLen = 30;
    std::string out;
    EXPECT_TRUE(Scan(genome, settings, out).empty());
    settings.startType = 2;
    auto orfs = Scan(genome, settings, out);
    ASSERT_EQ(orfs.size(), 1u);
    EXPECT_EQ(orfs[0].end, 36u);
    settings.geneticCode = MycoplasmaCode();  // -m: tga is no stop codon
    orfs = Scan(genome, settings, out);
    ASSERT_EQ(orfs.size(), 1u);
    EXPECT_EQ(orfs[0].end, 69u);
}

}  // namespace

}  // namespace vaskel::viral
