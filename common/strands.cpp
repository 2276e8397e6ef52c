#include "strands.h"

#include <algorithm>
#include <cctype>

char Complement(char c) {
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

std::string CrickStrand(std::string_view watson) {
    std::string crick(watson.size(), 'n');
    std::transform(watson.rbegin(), watson.rend(), crick.begin(), Complement);
    return crick;
}

namespace {

constexpr char STANDARD_TABLE[] = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
constexpr char MYCOPLASMA_TABLE[] = "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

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

char Translate(const char* codon, char mycoplasmaSign) {
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        int d = TranslationDigit(codon[i]);
        if (d < 0) return 'X';
        number = number * 4 + d;
    }
    return (mycoplasmaSign == 'Y' ? MYCOPLASMA_TABLE : STANDARD_TABLE)[number];
}
