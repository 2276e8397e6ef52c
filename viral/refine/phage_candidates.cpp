#include "viral/refine/phage_candidates.h"

#include "seq/strands.h"

namespace vaskel::viral {

RecordStrands StrandsOfRecord(const Genome& genome, std::size_t record) {
    const GenomeRecord& r = genome.records[record];
    RecordStrands s;
    s.forward = genome.letters.substr(r.offset, r.length);
    s.reverse = CrickStrand(s.forward);
    for (const Segment& segment : RecordSegments(genome, record))
        s.segments.push_back({segment.begin - r.offset, segment.end - r.offset});
    return s;
}

std::vector<StrandOrf> RecordOrfs(const RecordStrands& strands, const CodonSet& codons,
                                  std::uint64_t minLength, bool openEnds, bool singleStrand) {
    const std::uint64_t n = strands.forward.size();
    std::vector<StrandOrf> orfs;
    for (const char letter : {'d', 'c'}) {
        if (letter == 'c' && singleStrand) break;
        const std::string& s = letter == 'd' ? strands.forward : strands.reverse;
        for (const ScannedOrf& o : FindOrfsInSegments(s, letter, strands.segments, minLength, codons, openEnds)) {
            StrandOrf orf;
            orf.forward = letter == 'd';
            orf.begin = orf.forward ? o.start - 1 : n - o.end;
            orf.end = orf.forward ? o.end : n - o.start + 1;
            orf.open5 = o.open5;
            orf.open3 = o.open3;
            orfs.push_back(orf);
        }
    }
    return orfs;
}

std::vector<CandidateStart> CandidateStarts(const RecordStrands& strands, const std::vector<StrandOrf>& orfs,
                                      const CodonSet& codons, std::uint64_t minLength) {
    auto isStart = [&](const char* p) {
        for (const std::string& c : codons.starts)
            if (c.size() == 3 && c[0] == p[0] && c[1] == p[1] && c[2] == p[2]) return true;
        return false;
    };
    std::vector<CandidateStart> choices;
    for (std::size_t i = 0; i < orfs.size(); ++i) {
        const StrandOrf& orf = orfs[i];
        const std::string& s = StrandOf(strands, orf);
        if (orf.open5) choices.push_back({i, orf.begin, StartKind::Edge});
        for (std::uint64_t p = orf.begin; p + minLength <= orf.end; p += 3) {
            if (!isStart(s.data() + p)) continue;
            const StartKind kind = StartKindOf(s.data() + p);
            if (kind != StartKind::Edge) choices.push_back({i, p, kind});
        }
    }
    return choices;
}

GeneChoice Placed(const RecordStrands& strands, const StrandOrf& orf, std::uint64_t begin, double score) {
    const std::uint64_t n = strands.forward.size();
    GeneChoice c;
    c.strand = orf.forward ? '+' : '-';
    c.first = orf.forward ? begin + 1 : n - orf.end + 1;
    c.last = orf.forward ? orf.end : n - begin;
    c.score = score;
    return c;
}

}  // namespace vaskel::viral
