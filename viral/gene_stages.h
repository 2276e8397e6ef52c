// The genes of vaskel_v, by either road: the seed method (the ORFs, the seed
// and the VZ scores, overlap resolution, the length-dependent cut and, with
// -r, the start sites) or --refine's models learnt per record. Each road
// prints its progress lines and returns the genes; the driver writes them.
// Failure is the ViralGenesStatus, never an exception.
#pragma once

#include <string_view>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "seq/gene_record.h"
#include "seq/genome.h"

namespace vaskel::viral {

enum class ViralGenesStatus {
    Ok,       // genes found (possibly none: a seed-method run without candidates)
    NoGenes,  // no ORF, the seed failed its test, or --refine found none: the no-gene report
    Refused,  // the seed file holds too many non-standard letters (note printed)
};

struct ViralGenes {
    ViralGenesStatus status = ViralGenesStatus::Ok;
    std::vector<GeneRecord> genes;  // sorted by start, joined Watson coordinates
};

// The seed method's genes; seedText is the seed file's text (-t), else empty.
[[nodiscard]] ViralGenes SeedGenes(const Genome& genome, const RunSettings& settings, std::string_view seedText);

// --refine's genes, with one line per record on what it learnt.
[[nodiscard]] ViralGenes RefinedGenes(const Genome& genome, const RunSettings& settings);

}  // namespace vaskel::viral
