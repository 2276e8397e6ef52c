/*
 * Checks the step from predicted genes to output: AnnotateGenes turns positions in the joined
 * genome into positions within a record, with ids, partial flags and phases, and GffDocument and
 * the protein functions work from that result. Further tests cover escaping, file name prefixes
 * and the long options, which are taken one at a time, checked together for clashing outputs and
 * settled against the genetic code in use.
 */
#include "io/gene_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/gene_files.h"
#include "genomes.h"
#include "io/run_options.h"

namespace vaskel {

namespace {

GeneRecord Gene(std::uint64_t start, std::uint64_t end, char strand, bool open5 = false, bool open3 = false) {
    GeneRecord g;
    g.start = start;
    g.end = end;
    g.strand = strand;
    g.open5 = open5;
    g.open3 = open3;
    g.score = 0.5;
    return g;
}

TEST(GeneOutput, IdsCountPerRecordAndCoordinatesAreLocal) {
    // Record b: a gene on + from its own atg, then a 5'-open gene on - running to b's end.
    const Genome g = GenomeOf(">a\natgaaataa\n>b\nccatgcccgggtaacccccctt\n");
    // Records are joined without a gap: a fills bases 1..9 and b fills 10..31, so 12..23 is 3..14
    // in b. The last gene, 25..30, is 16..21 in b; open at its right end, it is stretched by one
    // base to 22.
    const std::vector<GeneRecord> genes = {Gene(1, 9, 'd'), Gene(12, 23, 'd'), Gene(25, 30, 'c', true)};
    const auto a = AnnotateGenes(g, genes, ScoreKind::ZIndex);
    EXPECT_EQ(a[0].id, "a_1");
    EXPECT_EQ(a[1].id, "b_1");
    EXPECT_EQ(a[1].first, 3u);
    EXPECT_EQ(a[1].startType, "ATG");
    EXPECT_EQ(a[2].id, "b_2");
    EXPECT_EQ(a[2].partial, "01");  // a '-' gene open at its 5' end runs off the right
    EXPECT_EQ(a[2].last, 22u);       // to the record's end
    EXPECT_EQ(a[2].phase, 1);        // one base before its first whole codon
    EXPECT_EQ(a[2].startType, "Edge");
    OutputStyle style;
    style.source = "vaskel";
    const std::string gff = GffDocument(g, a, style);
    EXPECT_NE(gff.find("##sequence-region b 1 22\n"), std::string::npos);
    EXPECT_NE(gff.find("b\tvaskel\tCDS\t3\t14\t0.5000\t+\t0\tID=b_1;partial=00;start_type=ATG;z_index=0.5000\n"),
              std::string::npos);
    EXPECT_EQ(AnnotatedProtein(AnnotatedBases(g, genes[1], a[1]), a[1], BacterialCode()), "MPG");
}

TEST(GeneOutput, ProteinsStartWithMetAndReadUnknownBasesAsX) {
    GeneOutputRecord complete;
    complete.startType = "GTG";
    // A complete gene starts with M whatever its start codon, and its stop is dropped; naa, with
    // one base unknown, gives X.
    EXPECT_EQ(AnnotatedProtein("gtgnaatga", complete, BacterialCode()), "MX");
    EXPECT_EQ(AnnotatedProtein("gtgtgataa", complete, MycoplasmaCode()), "MW");
    EXPECT_EQ(AnnotatedProtein("gtgtagtaa", complete, *FindGeneticCode(15)), "MQ");
    GeneOutputRecord open;
    open.startType = "Edge";
    open.phase = 1;
    // Phase 1 skips the c, leaving gtg aaa. An open gene has no start codon, so gtg stays V.
    EXPECT_EQ(AnnotatedProtein("cgtgaaa", open, BacterialCode()), "VK");
}

TEST(GeneOutput, EscapesForSeqidsAndAttributeValues) {
    EXPECT_EQ(EscapeSeqid("ctg_1.2|x"), "ctg_1.2|x");
    EXPECT_EQ(EscapeSeqid("a,b;c=d&e#"), "a%2Cb%3Bc%3Dd%26e%23");
    // The percent sign is escaped too, or %f could be taken for the beginning of an escape; a
    // space stays as it is.
    EXPECT_EQ(EscapeAttribute("a,b;c=d&e%f x"), "a%2Cb%3Bc%3Dd%26e%25f x");
}

TEST(GeneFileNames, PrefixGoesBeforeTheFileName) {
    EXPECT_EQ(PrefixedName("gene_", "res.txt"), "gene_res.txt");
    EXPECT_EQ(PrefixedName("gene_", "out/res.txt"), "out/gene_res.txt");
    EXPECT_EQ(PrefixedName("protein_", "/tmp/a/res.txt"), "/tmp/a/protein_res.txt");
}

TEST(LongOptions, TakenRefusedAndChecked) {
    struct Case {
        std::vector<const char*> argv;
        LongOptionStatus status;
    } cases[] = {
        {{"p", "g", "o", "--gff", "x.gff"}, LongOptionStatus::Taken},
        {{"p", "g", "o", "--partial"}, LongOptionStatus::Taken},
        {{"p", "g", "o", "--code", "25"}, LongOptionStatus::Taken},
        {{"p", "g", "o", "--code", "2"}, LongOptionStatus::Taken},
        {{"p", "g", "o", "--code", "33"}, LongOptionStatus::Taken},
        {{"p", "g", "o", "--code", "7"}, LongOptionStatus::Refused},
        {{"p", "g", "o", "--code", "34"}, LongOptionStatus::Refused},
        {{"p", "g", "o", "--code", "11x"}, LongOptionStatus::Refused},
        {{"p", "g", "o", "--gff"}, LongOptionStatus::Refused},
        {{"p", "g", "o", "--gffx", "a"}, LongOptionStatus::Refused},
        {{"p", "g", "o", "-n"}, LongOptionStatus::NotLong},
    };
    for (const Case& c : cases) {
        ExtraOptions options;
        std::string error;
        // Index of the word under test, behind the program name and two file names.
        int i = 3;
        EXPECT_EQ(TakeLongOption(int(c.argv.size()), c.argv.data(), i, options, error), c.status) << c.argv[3];
        // The error text is filled in exactly when the option is refused; a word that is not a
        // long option leaves it empty.
        EXPECT_EQ(error.empty(), c.status != LongOptionStatus::Refused) << c.argv[3];
    }
    ExtraOptions two;
    two.gffFile = two.faaFile = "-";
    // Two outputs may not both go to standard output, nor, as below, to one file.
    EXPECT_NE(CheckExtraOptions(two), "");
    two.faaFile = "a.faa";
    two.fnaFile = "a.faa";
    EXPECT_NE(CheckExtraOptions(two), "");
    ExtraOptions coded;
    coded.geneticCode = FindGeneticCode(25);
    GeneticCode code = MycoplasmaCode();
    // The code is already Mycoplasma, number 4, so asking for 25 clashes: a message comes back and
    // code keeps its value. Starting from the bacterial code, the same request goes through.
    EXPECT_NE(SettleLongOptions(coded, code), "");
    EXPECT_EQ(code.number, 4);
    code = BacterialCode();
    EXPECT_EQ(SettleLongOptions(coded, code), "");
    EXPECT_EQ(code.number, 25);
}

}  // namespace

}  // namespace vaskel
