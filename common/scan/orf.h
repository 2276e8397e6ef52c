// ORF records of both programs, the ORF scanner and the start-ordered sort.
// Cannot fail: a scan that finds nothing returns an empty list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "seq/gene_record.h"
#include "seq/genetic_code.h"
#include "seq/genome.h"

namespace vaskel::inline scan {

// One ORF as the scanner finds it. Coordinates are 1-based Watson positions,
// start < end on both strands; a 'c' ORF has its start codon at end.
struct ScannedOrf {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    char strand = 'd';        // 'd' found on the Watson string, 'c' on the Crick string
    std::uint32_t frame = 0;  // scan frame, in the scanned string's own indices
    bool open5 = false;       // runs off the segment at its 5' end: no start codon
    bool open3 = false;       // runs off the segment at its 3' end: no stop codon
};

// The start and stop codons a scan looks for, three lower-case letters each
// (ScanCodons below). An entry that is not made of a, c, g, t matches nothing.
struct CodonSet {
    std::vector<std::string> starts;
    std::vector<std::string> stops;
};

// The codon set of the ORF scans under a genetic code: ScanStartCodons and StopCodons.
CodonSet ScanCodons(const GeneticCode& code, int startCount = 3);

// Above this many ORFs of one scan the driver warns that the genome may be too large.
inline constexpr std::size_t ORF_WARNING_COUNT = 199998;

// ORFs of at least minLength bases of one strand string, frame 0 first, then
// frames 1 and 2, each in order of position; strand is the string's own letter.
std::vector<ScannedOrf> FindOrfWatson(std::string_view strand, char strandLetter,
                                       std::uint64_t minLength, const CodonSet& codons);

// ORFs of at least minLength bases of a strand string, found in each segment
// (Watson coordinates) on its own, so that none crosses a record end or a gap.
// Segments in order, then frames 0, 1, 2, each in order of position. With
// openEnds, an ORF may also run off a segment's end: from the first whole
// codon of its frame (open5) or to the last one (open3). Given a frame (0 to
// 2, counted from each segment's start), the ORFs of that frame alone.
std::vector<ScannedOrf> FindOrfsInSegments(std::string_view strand, char strandLetter,
                                           const std::vector<Segment>& segments,
                                           std::uint64_t minLength, const CodonSet& codons,
                                           bool openEnds, int onlyFrame = -1);

// Records of the Watson list, then the Crick list, each in list order, numbered
// from 1 in that order and Kept.
std::vector<GeneRecord> OrfRecords(const std::vector<ScannedOrf>& watson,
                                   const std::vector<ScannedOrf>& crick);

// One step of QuickSort: the pivot is the record at low; returns its final place.
template <typename Record>
long Partition(std::vector<Record>& a, long low, long high) {
    Record pivot = a[low];
    const auto key = pivot.start;
    while (low < high) {
        while (low < high && a[high].start >= key) --high;
        if (low < high) a[low++] = a[high];
        while (low < high && a[low].start <= key) ++low;
        if (low < high) a[high--] = a[low];
    }
    a[low] = pivot;
    return low;
}

// Sorts a[low..high] by ascending start. Not stable: the order of equal starts
// follows from the partition scheme, and callers rely on it.
template <typename Record>
void QuickSort(std::vector<Record>& a, long low, long high) {
    // Recurse into the smaller side only, so that sorted input cannot exhaust the stack.
    while (low < high) {
        long p = Partition(a, low, high);
        if (p - low < high - p) {
            QuickSort(a, low, p - 1);
            low = p + 1;
        } else {
            QuickSort(a, p + 1, high);
            high = p - 1;
        }
    }
}

}  // namespace vaskel::scan
