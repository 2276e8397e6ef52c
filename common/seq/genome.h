// The genome as both programs hold it: its records, the runs of unknown bases
// that assemblers write as gaps, the joined sequence and its two strands.
// Cannot fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaskel::inline seq {

// One FASTA record. offset and length place it in the joined sequence (0-based).
struct GenomeRecord {
    std::string name;         // first word of the header; "record_K" without one
    std::string description;  // the rest of the header, blanks trimmed
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// A run of bases in the joined sequence: 0-based start, length.
struct BaseRun {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

// Fewest unknown bases in a row that make a gap; a shorter run is a base call.
inline constexpr std::uint64_t GAP_MIN_LENGTH = 10;

// A stretch of one record between its ends and its gaps, in which genes may
// lie: [begin, end) 0-based in the joined sequence.
struct Segment {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

struct Genome {
    std::string firstLine;              // the file's first line, for the result tables
    std::vector<GenomeRecord> records;  // in file order, none empty
    std::vector<BaseRun> gaps;          // in order, each inside one record
    std::string letters;                // the genome's own bases: a, c, g, t, and n for any other
    std::string watson;                 // filtered to a, c, g, t
    std::string crick;                  // reverse complement, built before filtering, then filtered
    double gc = 0.0;
};

// The runs of at least GAP_MIN_LENGTH 'n' of sequence inside each record.
std::vector<BaseRun> FindGaps(std::string_view sequence, const std::vector<GenomeRecord>& records);

// The stretches of the genome in which genes may lie, in order.
std::vector<Segment> Segments(const Genome& genome);

// The stretches of one record (joined coordinates), in order: found by a
// search among the gaps, so a genome of many records takes time in proportion.
std::vector<Segment> RecordSegments(const Genome& genome, std::size_t record);

// The segment that holds the 0-based joined position (segments in order); the
// last one before it when the position lies in a gap, the first before the first.
// segments must not be empty.
const Segment& SegmentAt(const std::vector<Segment>& segments, std::uint64_t position);

// Index of the record that holds the 0-based joined position; 0 before the first.
std::size_t RecordAt(const Genome& genome, std::uint64_t position);

// The genome's own bases of an ORF on its strand, 5' to 3' (n where the genome
// has no plain base): start, end 1-based inclusive; strand 'd' as is, else reverse complement.
std::string OwnBases(const Genome& genome, std::uint64_t start, std::uint64_t end, char strand);

}  // namespace vaskel::seq
