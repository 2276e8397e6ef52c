// Reading a FASTA genome file into one lower-case sequence, and the base filter.
// Only ReadWholeFile and HoldsNucleotides report failure (false); the rest cannot fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "seq/genome.h"

namespace vaskel::inline seq {

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text);

// The first line of a file's text, without its line end.
std::string FirstLine(std::string_view text);

// Number of sequence letters in a FASTA text. Header lines ('>' before the
// first letter, or '>' first on a line) are skipped whole; of everything else
// only ASCII letters count. Pieces of a large text are counted on up to
// threads threads.
std::uint64_t CheckSeqLen(std::string_view text, int threads = 1);

// A letter outside the 15 IUPAC nucleotide codes, replaced by 'n'.
struct NonStandardBase {
    std::uint64_t position;  // 1-based
    char letter;             // as read, lower case
};

struct SequenceReading {
    std::string sequence;                 // lower-case IUPAC codes
    double gc = 0.0;                      // (c + g) / letters
    std::vector<NonStandardBase> report;  // the first reportCapacity entries
    std::uint64_t nonStandardTotal = 0;   // every replaced letter
    std::uint64_t plainBases = 0;         // letters a, c, g, t, u or n as read
    std::vector<GenomeRecord> records;    // the records that hold letters, in file order
    std::uint64_t headerLines = 0;        // header lines read
    std::uint64_t emptyRecords = 0;       // headers without a letter after them
    std::uint64_t longestHeader = 0;      // bytes of the longest header line, '>' left out
    std::uint64_t longestName = 0;        // bytes of the longest record name
};

// Loads the sequence letters of a FASTA text (the same letters CheckSeqLen
// counts). Lists at most reportCapacity non-standard letters; every one of
// them is replaced by 'n'. U is read as T (RNA genomes and transcripts).
// Pieces of a large text (cut at line ends) are read on up to threads threads,
// with the same reading on any number.
SequenceReading ReadSeq(std::string_view text, std::size_t reportCapacity, int threads = 1);

// The base a, c, g or t that stands for an IUPAC code (case of a, c, g, t kept).
char Filter(char c);

// Filter applied to every letter of a string.
void FilterAll(std::string& s);

// Share of letters that must be a, c, g, t, u or n for a text to count as nucleotides.
inline constexpr double NUCLEOTIDE_SHARE_MIN = 0.5;

// False for a text whose letters are mostly not nucleotides (a protein FASTA,
// a binary file); the share of plain bases is given in share.
bool HoldsNucleotides(const SequenceReading& reading, double& share);

// The genome of a reading: its records, gaps, own bases, the GC fraction and
// both strands filtered (the Crick strand built before filtering); the bases
// are shared by threads threads.
Genome BuildGenome(SequenceReading reading, std::string firstLine, int threads = 1);

// The first record name that another record has too, or "" when all differ.
std::string DuplicateRecordName(const std::vector<GenomeRecord>& records);

}  // namespace vaskel::seq
