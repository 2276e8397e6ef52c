// Test support: a genome model from a FASTA text or a bare sequence.
#pragma once

#include <string>
#include <string_view>

#include "seq/genome_reader.h"

namespace vaskel::inline test_support {

// The genome as the programs load it; a text without '>' is one record "test".
inline Genome GenomeOf(std::string_view text) {
    const std::string fasta = !text.empty() && text[0] == '>' ? std::string(text) : ">test\n" + std::string(text);
    return BuildGenome(ReadSeq(fasta, 1000), FirstLine(fasta));
}

// Reverse complement of a plain sequence.
inline std::string CrickStrandOf(std::string_view watson) {
    std::string crick(watson.rbegin(), watson.rend());
    for (char& c : crick) c = c == 'a' ? 't' : c == 't' ? 'a' : c == 'c' ? 'g' : c == 'g' ? 'c' : c;
    return crick;
}

}  // namespace vaskel::test_support
