// ORF records of both programs, the ORF scanner and the start-ordered sort.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One ORF as the scanner finds it. Coordinates are 1-based Watson positions,
// start < end on both strands; a 'c' ORF has its start codon at end.
struct SeedOrfNode {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    char strand = 'd';        // 'd' found on the Watson string, 'c' on the Crick string
    std::uint32_t frame = 0;  // scan frame, in the scanned string's own indices
};

// vaskel's ORF record.
struct SeedOrfType {
    std::uint64_t id = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    char strand = 'd';
    std::int32_t frame = 0;
    double score = 0.0;       // coding score; Z index after that decision
    char mark = 'f';          // 'f' keep, 't' discard, 'g' seed candidate
};

// vaskel_v's ORF record.
struct OrfType {
    std::int32_t id = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    char strand = 'd';
    std::int32_t frame = 0;
    // VZ scores of the ORF read from its 1st, 2nd, 3rd base, then of its
    // reverse complement from its 1st, 2nd, 3rd base; [0] is the ORF's own.
    double vz[6] = {0, 0, 0, 0, 0, 0};
    char mark = 'f';
};

// The start and stop codons a scan looks for, three lower-case letters each.
// An entry that is not made of a, c, g, t (such as three blanks) matches nothing.
struct CodonSet {
    std::vector<std::string> starts;
    std::vector<std::string> stops;
};

// Above this many ORFs of one scan the driver warns that the genome may be too large.
inline constexpr std::size_t ORF_WARNING_COUNT = 199998;

// ORFs of at least minLength bases of one strand string, frame 0 first, then
// frames 1 and 2, each in order of position; strand is the string's own letter.
std::vector<SeedOrfNode> FindOrfWatson(std::string_view strand, char strandLetter,
                                       std::uint64_t minLength, const CodonSet& codons);

// Records of the Watson list, then the Crick list, each in list order, numbered
// from 1 in that order and marked 'f'.
template <typename Record>
std::vector<Record> OrfRecords(const std::vector<SeedOrfNode>& watson,
                               const std::vector<SeedOrfNode>& crick) {
    std::vector<Record> records;
    records.reserve(watson.size() + crick.size());
    for (const auto* list : {&watson, &crick})
        for (const auto& node : *list) {
            Record r;
            r.id = static_cast<decltype(r.id)>(records.size() + 1);
            r.start = static_cast<decltype(r.start)>(node.start);
            r.end = static_cast<decltype(r.end)>(node.end);
            r.strand = node.strand;
            r.frame = static_cast<decltype(r.frame)>(node.frame);
            records.push_back(r);
        }
    return records;
}

// Length in bases of an ORF record, stop codon included.
template <typename Record>
std::uint64_t OrfLength(const Record& r) { return std::uint64_t(r.end) - r.start + 1; }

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
