// Test support: ORF records of both programs from their coordinates.
#pragma once

#include <cstdint>

#include "scan/orf.h"

namespace vaskel::inline test_support {

inline GeneRecord SeedOrf(std::uint64_t start, std::uint64_t end, char strand = 'd', double score = 0.0) {
    GeneRecord r;
    r.start = start;
    r.end = end;
    r.strand = strand;
    r.score = score;
    return r;
}

inline GeneRecord ViralOrf(std::uint32_t start, std::uint32_t end, char strand = 'd', double vz = 0.0) {
    GeneRecord r;
    r.start = start;
    r.end = end;
    r.strand = strand;
    r.vz[0] = vz;
    r.score = vz;  // vaskel_v keeps its own-frame VZ score as the record's score
    return r;
}

}  // namespace vaskel::test_support
