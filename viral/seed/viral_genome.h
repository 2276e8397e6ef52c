// Loading vaskel_v's genome and seed files, with this program's messages, and
// the two strands. Failure: false or 0, after the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "seq/genome.h"
#include "seq/genome_reader.h"

namespace vaskel::viral {

// Which file a sequence file is; selects the message when it cannot be read.
enum class SequenceFileKind { Genome = 1, Seed = 2 };


// Reads a sequence file ("-" for standard input, plain or gzip) once into text
// and returns its number of sequence letters, warning when it is very large.
// A file that cannot be read or holds no letter gets an empty line and the
// kind's error line, and 0 is returned; so does damaged gzip data.
std::uint64_t CheckSeqLen(const std::string& fileName, SequenceFileKind kind, std::string& text, int threads = 1);

// Loads the sequence letters of text (lower-case IUPAC codes, with its records)
// and its GC fraction, printing the report of non-standard letters. False,
// after a note, when there are more than MAX_NONSTANDARD_CHARACTERS of them,
// or after an error line when the letters are mostly not nucleotides or two
// records share a name (fileName names the file in those lines).
bool ReadSeq(std::string_view text, const std::string& fileName, SequenceReading& reading, int threads = 1);

// Loads the genome from its text: records, gaps, Watson string, GC fraction,
// Crick string, then both strings filtered. False when ReadSeq refuses the text.
// A large text is read on up to threads threads, the same genome on any number.
bool LoadGenome(std::string_view text, const std::string& fileName, Genome& genome, int threads = 1);

// Prints the genome length and GC content lines.
void PrintGenomeSummary(const Genome& genome);

}  // namespace vaskel::viral
