/*
 * Turns rows of 64-letter text into GeneticCode values and answers questions about codons from
 * them. FindGeneticCode picks a row by its number, and MakeCode reorders it from the t, c, a, g
 * order of the text to the a, c, g, t order of CodonCode, which indexes both arrays of the value.
 * Translate and IsStopCodon look up one codon in such a value, while StopCodons and
 * ScanStartCodons list codons from it. The only state kept between calls is the two values that
 * BacterialCode and MycoplasmaCode build on first use.
 */
#include "seq/genetic_code.h"

#include <cctype>

#include "seq/strands.h"

namespace vaskel::inline seq {

namespace {

// The NCBI translation tables as NCBI writes them: the amino acids and the
// start line of the 64 codons in t, c, a, g order (TTT, TTC, TTA, TTG, TCT, ...).
// In the start line M marks a start codon and * a codon that can end a gene.
struct TableText {
    int number;
    const char* aminoAcids;
    // A * here outranks the letter at the same place in aminoAcids.
    const char* starts;
};

// Both strings of a row must hold 64 characters, since MakeCode reads places 0 to 63 without
// checking a length. A number may stand only once, as FindGeneticCode takes the first row that
// matches.
constexpr TableText TABLES[] = {
    {1, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
        "---M------**--*----M---------------M----------------------------"},
    {2, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG",
        "----------**--------------------MMMM----------**---M------------"},
    {3, "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
        "----------**----------------------MM---------------M------------"},
    {4, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
        "--MM------**-------M------------MMMM---------------M------------"},
    {5, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG",
        "---M------**--------------------MMMM---------------M------------"},
    {6, "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
        "--------------*--------------------M----------------------------"},
    {9, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
        "----------**-----------------------M---------------M------------"},
    {10, "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**-----------------------M----------------------------"},
    {11, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------**--*----M------------MMMM---------------M------------"},
    {12, "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**--*----M---------------M----------------------------"},
    {13, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG",
         "---M------**----------------------MM---------------M------------"},
    {14, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
         "-----------*-----------------------M----------------------------"},
    {15, "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------*---*--------------------M----------------------------"},
    {16, "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------*---*--------------------M----------------------------"},
    {21, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
         "----------**-----------------------M---------------M------------"},
    {22, "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "------*---*---*--------------------M----------------------------"},
    {23, "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--*-------**--*-----------------M--M---------------M------------"},
    {24, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
         "---M------**-------M---------------M---------------M------------"},
    {25, "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------**-----------------------M---------------M------------"},
    {26, "FFLLSSSSYY**CC*WLLLAPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**--*----M---------------M----------------------------"},
    {27, "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"},
    {28, "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**--*--------------------M----------------------------"},
    {29, "FFLLSSSSYYYYCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"},
    {30, "FFLLSSSSYYEECC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"},
    {31, "FFLLSSSSYYEECCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**-----------------------M----------------------------"},
    {32, "FFLLSSSSYY*WCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------*---*----M------------MMMM---------------M------------"},
    {33, "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
         "---M-------*-------M---------------M---------------M------------"},
};

// The bases of NCBI's codon order.
constexpr char NCBI_BASES[] = "tcag";

// CodonCode of NCBI's codon number i (first base highest, t c a g).
int CodonCodeOfNcbi(int i) {
    // The base-4 digits of i pick the letters: 35 gives 2, 0, 3 and so a, t, g. CodonCode numbers
    // that same codon 0 * 16 + 3 * 4 + 2 = 14.
    const char codon[3] = {NCBI_BASES[i / 16], NCBI_BASES[i / 4 % 4], NCBI_BASES[i % 4]};
    return CodonCode(codon);
}

// The 64 values of i lead to 64 different codes, so each entry of both arrays gets set.
GeneticCode MakeCode(const TableText& t) {
    GeneticCode code;
    code.number = t.number;
    for (int i = 0; i < 64; ++i) {
        const int c = CodonCodeOfNcbi(i);
        // In table 27 codon 14 (TGA) has W in the amino-acid line and * in the start line, and
        // becomes '*' here.
        code.aminoAcid[c] = t.starts[i] == '*' ? '*' : t.aminoAcids[i];
        code.start[c] = t.starts[i] == 'M';
    }
    return code;
}

// CodonCode of three bases in either case; -1 when one is no base.
int CodonCodeAnyCase(const char* p) {
    // The casts matter: std::tolower is undefined for negative values other than EOF, and a plain
    // char above 127 can be negative.
    const char lower[3] = {char(std::tolower(static_cast<unsigned char>(p[0]))),
                           char(std::tolower(static_cast<unsigned char>(p[1]))),
                           char(std::tolower(static_cast<unsigned char>(p[2])))};
    return CodonCode(lower);
}

}  // namespace

std::vector<int> GeneticCodeNumbers() {
    std::vector<int> numbers;
    for (const TableText& t : TABLES) numbers.push_back(t.number);
    return numbers;
}

// Builds a fresh value on each call, so code that asks per codon should hold on to the result.
std::optional<GeneticCode> FindGeneticCode(int number) {
    for (const TableText& t : TABLES)
        if (t.number == number) return MakeCode(t);
    return std::nullopt;
}

const GeneticCode& BacterialCode() {
    // Dereferenced without a test, so the row for 11 must stay in TABLES. The static is built once
    // even if several threads make the first call, and callers may keep the reference.
    static const GeneticCode code = *FindGeneticCode(11);
    return code;
}

const GeneticCode& MycoplasmaCode() {
    // Needs the row for 4 in the same way.
    static const GeneticCode code = *FindGeneticCode(4);
    return code;
}

// Reads three characters and checks no length; the caller must make sure that a whole codon is
// left at the pointer.
char Translate(const char* codon, const GeneticCode& code) {
    const int c = CodonCodeAnyCase(codon);
    // The sign is tested first because -1 would index outside the array.
    return c < 0 ? 'X' : code.aminoAcid[c];
}

// A codon with an unknown base translates to 'X', so it does not end a gene.
bool IsStopCodon(const char* codon, const GeneticCode& code) { return Translate(codon, code) == '*'; }

std::vector<std::string> StopCodons(const GeneticCode& code) {
    std::vector<std::string> stops;
    // i runs in NCBI order and is converted only for the lookup, which keeps the output in that
    // order: table 11 gives taa, tag, tga from i = 10, 11, 14, and table 4 gives taa, tag.
    for (int i = 0; i < 64; ++i)
        if (code.aminoAcid[CodonCodeOfNcbi(i)] == '*')
            stops.push_back({NCBI_BASES[i / 16], NCBI_BASES[i / 4 % 4], NCBI_BASES[i % 4]});
    return stops;
}

// count limits the candidates before the table filters them, so fewer may come back. Table 1 lists
// TTG but not GTG: count 3 gives atg, ttg, and count 2 gives atg alone. A count above 3 acts as 3,
// and one of 0 or less gives an empty list.
std::vector<std::string> ScanStartCodons(const GeneticCode& code, int count) {
    std::vector<std::string> starts;
    for (int i = 0; i < count && i < int(START_CODONS.size()); ++i)
        if (i == 0 || code.start[CodonCode(START_CODONS[i])]) starts.emplace_back(START_CODONS[i]);
    return starts;
}

}  // namespace vaskel::seq
