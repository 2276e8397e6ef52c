// Sequence inputs refused before any work, each with a message that says what
// is wrong: a file packed in a format the reader does not open (xz, bzip2,
// zstd), a binary file (NUL bytes), a header line or record name beyond what
// any FASTA file needs, and a file without sequence (empty, or headers only).
// Each check returns the error line, or "" when the input passes; none prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "seq/genome_reader.h"

namespace vaskel::inline io {

// Limits on header lines ('>' left out) and record names (the first word of a header).
inline constexpr std::uint64_t HEADER_LINE_MAX = std::uint64_t(1) << 20;
inline constexpr std::uint64_t RECORD_NAME_MAX = std::uint64_t(64) << 10;

// The compression format that text begins with ("xz", "bzip2", "zstd"), or "".
std::string CompressionFormat(std::string_view text);

// Checks on a file's whole text before it is read as sequence; file names the
// file in the message ("the genome data file 'g.fna'"). "" or the error line.
std::string RawTextProblem(std::string_view text, const std::string& file);

// The error line for a text without sequence letters: empty, headers only, or no letters.
std::string NoSequenceProblem(std::string_view text, const std::string& file);

// Checks on the reading of a text: header lines and record names within
// their limits. "" or the error line.
std::string ReadingProblem(const SequenceReading& reading, const std::string& file);

// The note on headers without sequence in a file that has some ("" when none).
std::string EmptyRecordsNote(const SequenceReading& reading);

// The note for a genome of several records read without --partial, pointing
// to it ("" for one record, or with --partial).
std::string DraftNote(std::size_t records, bool partial);

// The message for a gzip file that inflates beyond its limit.
std::string TooLargeProblem(const std::string& file);

}  // namespace vaskel::io
