// Test support: a genome model from a FASTA text or a bare sequence.
#pragma once

#include <string>
#include <string_view>

#include "genome_reader.h"

// The genome as the programs load it; a text without '>' is one record "test".
inline Genome GenomeOf(std::string_view text) {
    const std::string fasta = !text.empty() && text[0] == '>' ? std::string(text) : ">test\n" + std::string(text);
    return BuildGenome(ReadSeq(fasta, 1000), FirstLine(fasta));
}
