// Seed ORFs, taken to be genes of the genome, and five sets of shadow ORFs
// that look like frame-shifted or opposite-strand readings of genes. Cannot
// fail: no seed found is an empty seed array.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "scan/orf.h"

namespace vaskel::bacterial {

// The nine single-base values a coding ORF of GC fraction gc is expected to have.
std::array<double, 9> CodingCentroid(double gc);

// An ORF's nine single-base values rearranged for frame relation type 0 to 5.
std::array<double, 9> FrameRelation(const double* values, int type);

// The ORFs whose type-rearranged values lie closer than threshold to the
// coding centroid, in array order, with ids renumbered from 1.
std::vector<GeneRecord> seedDistance(const std::vector<GeneRecord>& orfs, std::string_view watson,
                                      std::string_view crick, double gc, int type, double threshold);

// Marks SeedCandidate the ORFs (sorted by start) that share no position with
// any other, Kept the rest.
void OverlapCheck(std::vector<GeneRecord>& orfs);

enum class SeedPath { Isolation, Dense };

struct SeedPathChoice {
    SeedPath path;
    double shadowThreshold;  // of the dense path
};

// The dense path for GC-rich genomes with a long ORF every 800 bases or
// closer (spacing: genome length per long ORF), else the isolation path.
SeedPathChoice ChooseSeedPath(double gc, double spacing);

struct SeedSelection {
    std::vector<GeneRecord> seeds;
    std::array<std::vector<GeneRecord>, 5> shadows;  // frame relation types 1 to 5
};

// Seed selection over the long ORFs (sorted by start; their marks change).
// An empty seed array means no seed was found. The ORFs' values are
// computed on threads threads.
SeedSelection SelectSeeds(std::vector<GeneRecord>& longOrfs, std::string_view watson,
                          std::string_view crick, double gc, int threads);

}  // namespace vaskel::bacterial
