/*
 * Checks the genetic code tables codon by codon, then the start and stop codons that an ORF scan
 * takes from them. The expected letters come from STANDARD, changed by the differences that KNOWN
 * lists for a table, with CodonOf turning an index from 0 to 63 into its codon. Translate,
 * IsStopCodon, StopCodons and the start flags are all compared with that one expectation, so an
 * error in a KNOWN row shows up in several checks at once.
 */
#include "seq/genetic_code.h"
#include "scan/orf.h"
#include "seq/strands.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vaskel {

namespace {

// The standard code, codons in t, c, a, g order.
constexpr char STANDARD[] = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
// Must keep the order used by STANDARD, where a codon's index is 16 * first + 4 * second + third.
constexpr char BASES[] = "TCAG";

// Index 35 gives 35 / 16 = 2, 35 / 4 % 4 = 0 and 35 % 4 = 3, so ATG, and STANDARD[35] is M.
std::string CodonOf(int i) { return {BASES[i / 16], BASES[i / 4 % 4], BASES[i % 4]}; }

// Each table as NCBI defines it: its codons that differ from the standard code
// ('*' a stop; a codon NCBI gives as a stop or an amino acid is a stop here),
// and its start codons.
struct KnownTable {
    int number;
    std::vector<std::pair<std::string, char>> differences;
    // The full set, not a difference from table 1: a codon left out is expected not to be a start.
    std::set<std::string> starts;
};

// Rows stay in ascending order of number, because the test compares the numbers in this order with
// GeneticCodeNumbers().
const std::vector<KnownTable> KNOWN = {
    {1, {}, {"TTG", "CTG", "ATG"}},
    {2, {{"AGA", '*'}, {"AGG", '*'}, {"ATA", 'M'}, {"TGA", 'W'}}, {"ATT", "ATC", "ATA", "ATG", "GTG"}},
    {3, {{"ATA", 'M'}, {"CTT", 'T'}, {"CTC", 'T'}, {"CTA", 'T'}, {"CTG", 'T'}, {"TGA", 'W'}},
     {"ATA", "ATG", "GTG"}},
    {4, {{"TGA", 'W'}}, {"TTA", "TTG", "CTG", "ATT", "ATC", "ATA", "ATG", "GTG"}},
    {5, {{"AGA", 'S'}, {"AGG", 'S'}, {"ATA", 'M'}, {"TGA", 'W'}}, {"TTG", "ATT", "ATC", "ATA", "ATG", "GTG"}},
    {6, {{"TAA", 'Q'}, {"TAG", 'Q'}}, {"ATG"}},
    {9, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"TGA", 'W'}}, {"ATG", "GTG"}},
    {10, {{"TGA", 'C'}}, {"ATG"}},
    {11, {}, {"TTG", "CTG", "ATT", "ATC", "ATA", "ATG", "GTG"}},
    {12, {{"CTG", 'S'}}, {"CTG", "ATG"}},
    {13, {{"AGA", 'G'}, {"AGG", 'G'}, {"ATA", 'M'}, {"TGA", 'W'}}, {"TTG", "ATA", "ATG", "GTG"}},
    {14, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"TAA", 'Y'}, {"TGA", 'W'}}, {"ATG"}},
    {15, {{"TAG", 'Q'}}, {"ATG"}},
    {16, {{"TAG", 'L'}}, {"ATG"}},
    {21, {{"TGA", 'W'}, {"ATA", 'M'}, {"AGA", 'S'}, {"AGG", 'S'}, {"AAA", 'N'}}, {"ATG", "GTG"}},
    {22, {{"TCA", '*'}, {"TAG", 'L'}}, {"ATG"}},
    {23, {{"TTA", '*'}}, {"ATT", "ATG", "GTG"}},
    {24, {{"AGA", 'S'}, {"AGG", 'K'}, {"TGA", 'W'}}, {"TTG", "CTG", "ATG", "GTG"}},
    {25, {{"TGA", 'G'}}, {"TTG", "ATG", "GTG"}},
    {26, {{"CTG", 'A'}}, {"CTG", "ATG"}},
    {27, {{"TAA", 'Q'}, {"TAG", 'Q'}}, {"ATG"}},  // TGA: stop or W
    {28, {}, {"ATG"}},                              // TAA, TAG: stop or Q; TGA: stop or W
    {29, {{"TAA", 'Y'}, {"TAG", 'Y'}}, {"ATG"}},
    {30, {{"TAA", 'E'}, {"TAG", 'E'}}, {"ATG"}},
    {31, {{"TGA", 'W'}}, {"ATG"}},                  // TAA, TAG: stop or E
    {32, {{"TAG", 'W'}}, {"TTG", "CTG", "ATT", "ATC", "ATA", "ATG", "GTG"}},
    {33, {{"TAA", 'Y'}, {"TGA", 'W'}, {"AGA", 'S'}, {"AGG", 'K'}}, {"TTG", "CTG", "ATG", "GTG"}},
};

TEST(GeneticCode, EveryTableTranslatesStopsAndStartsAsNcbiDefinesIt) {
    std::vector<int> numbers;
    for (const KnownTable& known : KNOWN) {
        SCOPED_TRACE("table " + std::to_string(known.number));
        numbers.push_back(known.number);
        const std::optional<GeneticCode> code = FindGeneticCode(known.number);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->number, known.number);
        std::string expected = STANDARD;
        // For table 2 this turns TGA, index 14, from * into W. A misspelt codon would match no
        // index and change nothing.
        for (const auto& [codon, aa] : known.differences)
            for (int i = 0; i < 64; ++i)
                if (CodonOf(i) == codon) expected[i] = aa;
        // Filled in index order, which StopCodons must follow too: for table 22 that is tca (6),
        // taa (10), tga (14).
        std::vector<std::string> expectedStops;
        for (int i = 0; i < 64; ++i) {
            const std::string codon = CodonOf(i);
            std::string lower = codon;
            for (char& c : lower) c = char(std::tolower(c));
            EXPECT_EQ(Translate(codon.c_str(), *code), expected[i]) << codon;
            EXPECT_EQ(Translate(lower.c_str(), *code), expected[i]) << lower;
            EXPECT_EQ(IsStopCodon(lower.c_str(), *code), expected[i] == '*') << lower;
            // The flag is looked up through CodonCode rather than i, so the test does not depend
            // on how the start array is ordered.
            EXPECT_EQ(code->start[CodonCode(lower.c_str())], known.starts.count(codon) == 1) << codon;
            if (expected[i] == '*') expectedStops.push_back(lower);
        }
        EXPECT_EQ(StopCodons(*code), expectedStops);
        // A codon with an ambiguous letter has no single amino acid and gives X under every table.
        EXPECT_EQ(Translate("anc", *code), 'X');
    }
    // Fails as well when GeneticCodeNumbers() holds a table that KNOWN lacks.
    EXPECT_EQ(GeneticCodeNumbers(), numbers);
    // Numbers in the gaps of the list, and beyond both its ends, give an empty optional.
    for (int missing : {0, 7, 8, 17, 18, 19, 20, 34, -1}) EXPECT_FALSE(FindGeneticCode(missing)) << missing;
}

TEST(GeneticCode, ScansStartAtTheProgramsStartCodonsThatTheTableAllows) {
    const std::vector<std::string> all = {"atg", "gtg", "ttg"};
    EXPECT_EQ(ScanStartCodons(BacterialCode()), all);
    EXPECT_EQ(ScanStartCodons(MycoplasmaCode()), all);
    // The second argument limits how many start codons are taken, counted in the order atg, gtg,
    // ttg.
    EXPECT_EQ(ScanStartCodons(BacterialCode(), 1), std::vector<std::string>{"atg"});
    EXPECT_EQ(ScanStartCodons(BacterialCode(), 2), (std::vector<std::string>{"atg", "gtg"}));
    // Table 1 also starts at ctg, but the scan does not use that codon, and gtg is not a start in
    // this table.
    EXPECT_EQ(ScanStartCodons(*FindGeneticCode(1)), (std::vector<std::string>{"atg", "ttg"}));
    EXPECT_EQ(ScanStartCodons(*FindGeneticCode(2)), (std::vector<std::string>{"atg", "gtg"}));
    EXPECT_EQ(ScanStartCodons(*FindGeneticCode(6)), std::vector<std::string>{"atg"});
    const CodonSet mito = ScanCodons(*FindGeneticCode(2));
    // tga is absent because table 2 reads it as W. The order matters in this comparison: taa and
    // tag come before aga and agg.
    EXPECT_EQ(mito.stops, (std::vector<std::string>{"taa", "tag", "aga", "agg"}));
    EXPECT_EQ(ScanCodons(BacterialCode()).stops, (std::vector<std::string>{"taa", "tag", "tga"}));
    EXPECT_EQ(ScanCodons(MycoplasmaCode()).stops, (std::vector<std::string>{"taa", "tag"}));
}

// Translate gets a codon and a code but no position, so gtg and ttg give V and L even where they
// start a gene.
TEST(GeneticCode, TranslatesStartCodonsAsTheirAminoAcids) {
    EXPECT_EQ(Translate("atg", BacterialCode()), 'M');
    EXPECT_EQ(Translate("gtg", BacterialCode()), 'V');
    EXPECT_EQ(Translate("ttg", BacterialCode()), 'L');
    EXPECT_EQ(Translate("tga", BacterialCode()), '*');
    EXPECT_EQ(Translate("tga", MycoplasmaCode()), 'W');
}

}  // namespace

}  // namespace vaskel
