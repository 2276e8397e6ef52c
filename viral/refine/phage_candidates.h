// The ORFs and candidate genes of one record for vaskel_v --refine, on the
// record's two strand strings (the record's bases 5' to 3', and their reverse
// complement). Cannot fail: no ORF gives empty lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "seq/genome.h"
#include "scan/orf.h"
#include "refine/gene_set_dp.h"
#include "viral/refine/phage_starts.h"

namespace vaskel::viral {

// One record as --refine reads it: its bases (n for any but a, c, g, t), the
// reverse complement, and its segments in 0-based record positions.
struct RecordStrands {
    std::string forward;
    std::string reverse;
    std::vector<Segment> segments;
};

// The record of the genome, with the segments that lie in it.
RecordStrands StrandsOfRecord(const Genome& genome, std::size_t record);

// An ORF on one strand string: [begin, end) offsets, begin at its first start
// codon (or the segment edge, open5), end past its stop codon (or at the last
// whole codon, open3).
struct StrandOrf {
    bool forward = true;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool open5 = false;
    bool open3 = false;
};

// The longest ORFs of at least minLength bases of both strands (forward only
// with singleStrand), forward strand first; empty when there is none.
std::vector<StrandOrf> RecordOrfs(const RecordStrands& strands, const CodonSet& codons,
                                  std::uint64_t minLength, bool openEnds, bool singleStrand);

// A candidate gene: an ORF with one of its starts.
struct CandidateStart {
    std::size_t orf = 0;       // index into the ORFs
    std::uint64_t begin = 0;   // offset of the start in the strand string
    StartKind kind = StartKind::Atg;
};

// Every start of every ORF that leaves at least minLength bases: its start
// codons in frame (ATG, GTG, TTG among the codon set's starts) and, for an
// open5 ORF, its open end first.
std::vector<CandidateStart> CandidateStarts(const RecordStrands& strands, const std::vector<StrandOrf>& orfs,
                                      const CodonSet& codons, std::uint64_t minLength);

// The strand string of an ORF.
inline const std::string& StrandOf(const RecordStrands& s, const StrandOrf& orf) {
    return orf.forward ? s.forward : s.reverse;
}

// The candidate gene of an ORF from its start at offset begin: its place along
// the record, 1-based inclusive, and its strand.
GeneChoice Placed(const RecordStrands& strands, const StrandOrf& orf, std::uint64_t begin, double score);

}  // namespace vaskel::viral
