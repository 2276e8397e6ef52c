// Loading vaskel_v's genome and seed files, with this program's messages, and the two strands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which file a sequence file is; selects the message when it cannot be read.
enum class SequenceFileKind { Genome = 1, Seed = 2 };

// The genome as the later stages use it: both strands filtered to a, c, g, t.
struct ViralGenome {
    std::string watson;
    std::string crick;
    double gc = 0.0;
};

// Reads a sequence file once into text and returns its number of sequence
// letters, warning when it is very large. A file that cannot be read or holds
// no letter gets an empty line and the kind's error line, and 0 is returned.
std::uint64_t CheckSeqLen(const std::string& fileName, SequenceFileKind kind, std::string& text);

// Loads the sequence letters of text (lower-case IUPAC codes) and its GC
// fraction, printing the report of non-standard letters. False, after a note,
// when there are more than MAX_NONSTANDARD_CHARACTERS of them.
bool ReadSeq(std::string_view text, std::string& sequence, double& gc);

// Loads the genome from its text: Watson string, GC fraction, Crick string,
// then both strings filtered. False when ReadSeq refuses the text.
bool LoadGenome(std::string_view text, ViralGenome& genome);

// Prints the genome length and GC content lines.
void PrintGenomeSummary(const ViralGenome& genome);
