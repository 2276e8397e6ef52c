// One consistent gene set by dynamic programming: from candidate genes (each a
// start and a stop choice of one ORF, with a score), the set of highest total
// score in which every two genes overlap by no more than the limit of their
// orientation. Alternatives of one ORF share its stop, so at most one is chosen.
#pragma once

#include <cstdint>
#include <vector>

namespace vaskel::inline refine {

// Most bases two chosen genes may share, by how they face each other.
struct OverlapLimits {
    std::uint64_t sameStrand = 60;  // one after the other on one strand
    std::uint64_t convergent = 200; // 3' ends facing (+ then -)
    std::uint64_t divergent = 60;   // 5' ends facing (- then +)
    double shorterShare = 1.0;      // and at most this share of the shorter one's length
};

// A candidate gene: 1-based inclusive Watson coordinates, first < last.
struct GeneChoice {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    char strand = '+';    // + or -
    double score = 0.0;   // only candidates with a score above 0 can be chosen
};

// Indices of the chosen candidates, in order of their last base (ties: lower
// index first). Ties between sets of equal score go to the one found first
// in that order, so the result does not depend on the input order of equal
// candidates beyond their index.
std::vector<std::size_t> BestGeneSet(const std::vector<GeneChoice>& candidates,
                                     const OverlapLimits& limits);

// Which groups are genes, then which choice each takes: the groups (ORFs,
// groups[i] < groupCount for candidate i) of the best set under keepScores,
// then among their candidates the set of highest total under the candidates'
// own scores that keeps every one of those groups (a bonus per gene larger
// than any sum of score differences), whatever the sign of their scores.
std::vector<std::size_t> BestGeneSetKeepingGroups(const std::vector<GeneChoice>& candidates,
                                                  const std::vector<double>& keepScores,
                                                  const std::vector<std::size_t>& groups, std::size_t groupCount,
                                                  const OverlapLimits& limits);

// Bases two genes share (0 when apart).
std::uint64_t SharedBases(const GeneChoice& a, const GeneChoice& b);

}  // namespace vaskel::refine
