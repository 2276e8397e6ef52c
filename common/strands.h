// Complements, the Crick strand, and codon translation.
#pragma once

#include <string>
#include <string_view>

// Lower-case complement of a nucleotide code; 'n' for anything that is none.
char Complement(char c);

// Reverse complement of a strand (codes complemented, then the string reversed).
std::string CrickStrand(std::string_view watson);

// Amino-acid letter of the three bases at codon ('*' for a stop, 'X' when a
// base is not a, c, g or t). With mycoplasmaSign 'Y', TGA gives 'W'.
char Translate(const char* codon, char mycoplasmaSign = 'N');

// The 5'-3' bases of an ORF record on its own strand: from the Watson string
// at start for 'd', from the Crick string at genome length - end for 'c'.
template <typename Record>
std::string_view GeneSequence(const Record& r, std::string_view watson, std::string_view crick) {
    const std::size_t length = std::size_t(r.end) - r.start + 1;
    if (r.strand == 'd') return watson.substr(r.start - 1, length);
    return crick.substr(crick.size() - r.end, length);
}
