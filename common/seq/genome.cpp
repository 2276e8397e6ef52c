/*
 * Splits the joined sequence into gene-bearing stretches and maps positions back to them. FindGaps
 * supplies the gaps that Segments and RecordSegments cut out of the records; the lookups are
 * binary searches, so records, gaps and segments must stay sorted by position.
 */
#include "seq/genome.h"

#include <algorithm>

#include "seq/strands.h"

namespace vaskel::inline seq {

// Needs the sequence before filtering, because Filter turns 'n' into 'c'. Runs stop at record
// ends: 6 n closing one record and 6 opening the next make no gap.
std::vector<BaseRun> FindGaps(std::string_view sequence, const std::vector<GenomeRecord>& records) {
    std::vector<BaseRun> gaps;
    for (const GenomeRecord& record : records) {
        const std::uint64_t last = record.offset + record.length;
        std::uint64_t p = record.offset;
        while (p < last) {
            if (sequence[p] != 'n') {
                ++p;
                continue;
            }
            const std::uint64_t begin = p;
            while (p < last && sequence[p] == 'n') ++p;
            if (p - begin >= GAP_MIN_LENGTH) gaps.push_back({begin, p - begin});
        }
    }
    return gaps;
}

namespace {

// Appends the segments of one record; gaps are in order, each inside one record.
void AppendRecordSegments(const Genome& genome, const GenomeRecord& record, std::vector<Segment>& segments) {
    std::uint64_t begin = record.offset;
    const std::uint64_t last = record.offset + record.length;
    auto gap = std::lower_bound(genome.gaps.begin(), genome.gaps.end(), record.offset,
                                [](const BaseRun& g, std::uint64_t p) { return g.start < p; });
    for (; gap != genome.gaps.end() && gap->start < last; ++gap) {
        // A record at 100 of length 50 with a gap of 10 at 120 gives [100, 120) and [130, 150). A
        // gap at the record's start adds no empty segment.
        if (gap->start > begin) segments.push_back({begin, gap->start});
        begin = gap->start + gap->length;
    }
    if (last > begin) segments.push_back({begin, last});
}

}  // namespace

std::vector<Segment> Segments(const Genome& genome) {
    std::vector<Segment> segments;
    for (const GenomeRecord& record : genome.records) AppendRecordSegments(genome, record, segments);
    return segments;
}

std::vector<Segment> RecordSegments(const Genome& genome, std::size_t record) {
    std::vector<Segment> segments;
    AppendRecordSegments(genome, genome.records[record], segments);
    return segments;
}

// The result refers into the caller's vector and lasts no longer than it.
const Segment& SegmentAt(const std::vector<Segment>& segments, std::uint64_t position) {
    const auto after = std::upper_bound(segments.begin(), segments.end(), position,
                                        [](std::uint64_t p, const Segment& s) { return p < s.begin; });
    return after == segments.begin() ? segments.front() : *(after - 1);
}

std::size_t RecordAt(const Genome& genome, std::uint64_t position) {
    const auto after = std::upper_bound(
        genome.records.begin(), genome.records.end(), position,
        [](std::uint64_t p, const GenomeRecord& r) { return p < r.offset; });
    // A position past the last record yields the last index.
    return after == genome.records.begin() ? 0 : std::size_t(after - genome.records.begin()) - 1;
}

std::string OwnBases(const Genome& genome, std::uint64_t start, std::uint64_t end, char strand) {
    // start must be at least 1, as 0 would wrap around; 4 to 9 takes 6 letters from index 3.
    std::string bases = genome.letters.substr(start - 1, end - start + 1);
    // Expects 'd' or 'c'; a '+' would be reversed too.
    if (strand != 'd') bases = CrickStrand(bases);
    return bases;
}

}  // namespace vaskel::seq
