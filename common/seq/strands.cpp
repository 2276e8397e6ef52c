#include "seq/strands.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "util/byte_table.h"

namespace {

char ComplementSlow(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'a': return 't';
        case 'b': return 'v';
        case 'c': return 'g';
        case 'd': return 'h';
        case 'g': return 'c';
        case 'h': return 'd';
        case 'k': return 'm';
        case 'm': return 'k';
        case 'n': return 'n';
        case 'r': return 'y';
        case 's': return 's';
        case 't': return 'a';
        case 'v': return 'b';
        case 'w': return 'w';
        case 'y': return 'r';
        default: return 'n';
    }
}

const std::array<char, 256>& ComplementTable() {
    static const auto table = ByteTable<char>(ComplementSlow);
    return table;
}

}  // namespace

char Complement(char c) { return ComplementTable()[static_cast<unsigned char>(c)]; }

std::string CrickStrand(std::string_view watson) {
    const auto& table = ComplementTable();
    std::string crick(watson.size(), 'n');
    const std::size_t n = watson.size();
    for (std::size_t i = 0; i < n; ++i) crick[i] = table[static_cast<unsigned char>(watson[n - 1 - i])];
    return crick;
}

namespace {

constexpr char STANDARD_TABLE[] = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
constexpr char MYCOPLASMA_TABLE[] = "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
constexpr char TAG_GLUTAMINE_TABLE[] = "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
constexpr char TGA_GLYCINE_TABLE[] = "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

// The 64 amino acids of a translation table, codons in TCAG order; null when unknown.
const char* AminoAcids(int geneticCode) {
    switch (geneticCode) {
        case 1: case 11: return STANDARD_TABLE;
        case 4: return MYCOPLASMA_TABLE;
        case 15: return TAG_GLUTAMINE_TABLE;
        case 25: return TGA_GLYCINE_TABLE;
        default: return nullptr;
    }
}

int TranslationDigit(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 't': return 0;
        case 'c': return 1;
        case 'a': return 2;
        case 'g': return 3;
        default: return -1;
    }
}

}  // namespace

char Translate(const char* codon, int geneticCode) {
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        int d = TranslationDigit(codon[i]);
        if (d < 0) return 'X';
        number = number * 4 + d;
    }
    return AminoAcids(geneticCode)[number];
}

bool IsSupportedGeneticCode(int geneticCode) { return AminoAcids(geneticCode) != nullptr; }

bool IsStopCodon(const char* codon, int geneticCode) { return Translate(codon, geneticCode) == '*'; }
