// The gene record of both programs: an ORF, a candidate or a predicted gene.
// Cannot fail.
#pragma once

#include <cstdint>

namespace vaskel::inline seq {

// Where a record stands in a filtering stage.
enum class GeneState : unsigned char {
    Kept,           // in the set (also the state at creation)
    Discarded,      // dropped by the stage; compaction removes it
    SeedCandidate,  // seed selection: isolated, not yet judged
};

// Coordinates are 1-based positions along the joined Watson sequence, start < end
// on both strands; a 'c' record has its start codon at end. The length, end -
// start + 1, includes the stop codon.
struct GeneRecord {
    std::uint64_t id = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    char strand = 'd';        // 'd' read on the Watson strand, 'c' on the Crick strand
    std::int32_t frame = 0;   // scan frame, in the scanned string's own indices
    double score = 0.0;       // vaskel: coding score, Z index after that decision
    // vaskel_v's VZ scores of the ORF read from its 1st, 2nd, 3rd base, then of
    // its reverse complement from its 1st, 2nd, 3rd base; [0] is the ORF's own.
    double vz[6] = {0, 0, 0, 0, 0, 0};
    GeneState state = GeneState::Kept;
    // Ends that run off a record end or up to a gap (only with open ends allowed):
    // open5 has no start codon of its own, open3 no stop codon.
    bool open5 = false;
    bool open3 = false;
};

// Length in bases of a record, stop codon included.
inline std::uint64_t OrfLength(const GeneRecord& r) { return r.end - r.start + 1; }

// True when neither end of the record is open.
inline bool IsComplete(const GeneRecord& r) { return !r.open5 && !r.open3; }

}  // namespace vaskel::seq
