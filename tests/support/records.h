// Test support: ORF records of both programs from their coordinates.
#pragma once

#include <cstdint>

#include "orf.h"

inline SeedOrfType SeedOrf(std::uint64_t start, std::uint64_t end, char strand = 'd', double score = 0.0) {
    SeedOrfType r;
    r.start = start;
    r.end = end;
    r.strand = strand;
    r.score = score;
    return r;
}

inline OrfType ViralOrf(std::uint32_t start, std::uint32_t end, char strand = 'd', double vz = 0.0) {
    OrfType r;
    r.start = start;
    r.end = end;
    r.strand = strand;
    r.vz[0] = vz;
    return r;
}
