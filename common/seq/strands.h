// Complements, base and codon codes, the Crick strand, and the bases of an ORF
// on its own strand (translation: genetic_code.h). Cannot fail.
#pragma once

#include <string>
#include <string_view>

#include "util/byte_table.h"

namespace vaskel::inline seq {

// Lower-case complement of a nucleotide code; 'n' for anything that is none.
char Complement(char c);

// Index 0..3 of a lower-case base (a, c, g, t), -1 for any other letter.
constexpr int BaseIndex(char c) {
    switch (c) {
        case 'a': return 0;
        case 'c': return 1;
        case 'g': return 2;
        case 't': return 3;
        default: return -1;
    }
}

// BaseIndex by table lookup, for the per-base loops.
inline constexpr std::array<int, 256> BASE_INDEX_OF_BYTE = ByteTable<int>(BaseIndex);
inline int BaseCode(char c) { return BASE_INDEX_OF_BYTE[static_cast<unsigned char>(c)]; }

// Code 0..63 of the three bases at p (first base highest), -1 when one is no base.
inline int CodonCode(const char* p) {
    const int a = BaseCode(p[0]), b = BaseCode(p[1]), c = BaseCode(p[2]);
    if (a < 0 || b < 0 || c < 0) return -1;
    return a * 16 + b * 4 + c;
}

// Reverse complement of a strand (codes complemented, then the string reversed).
std::string CrickStrand(std::string_view watson);

// The 5'-3' bases of an ORF record on its own strand: from the Watson string
// at start for 'd', from the Crick string at genome length - end for 'c'
// (start, end 1-based inclusive along Watson; a view into the strings).
template <typename Record>
std::string_view GeneSequence(const Record& r, std::string_view watson, std::string_view crick) {
    const std::size_t length = std::size_t(r.end) - r.start + 1;
    if (r.strand == 'd') return watson.substr(r.start - 1, length);
    return crick.substr(crick.size() - r.end, length);
}

}  // namespace vaskel::seq
