// The gene set of vaskel_v --refine: of all candidate genes (every start of
// every ORF), the set of highest total score by dynamic programming, with the
// short overlaps of phage genes allowed and close neighbours on one strand rewarded.
#pragma once

#include <cstdint>
#include <vector>

namespace vaskel::viral {

// One candidate gene; left and right are 0-based inclusive positions along
// its record, left < right, whatever the strand.
struct GeneCandidate {
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    bool forward = true;  // read left to right
    double score = 0.0;   // coding plus start score, natural log ratio
};

// How much two neighbouring genes may overlap, in bases, by how they face:
// one after the other on one strand, 3' ends facing (convergent), 5' ends
// facing (divergent); and the reward of a neighbour on the same strand whose
// gap (or overlap) is at most closeGap bases.
struct GeneSetRules {
    std::uint64_t sameStrandOverlap = 60;
    std::uint64_t convergentOverlap = 60;
    std::uint64_t divergentOverlap = 0;
    std::uint64_t closeGap = 0;
    double closeReward = 0.0;
    // Added to the score of every pair of neighbours by how they face: one
    // after the other on one strand, 3' ends facing, 5' ends facing.
    double sameStrandScore = 0.0;
    double convergentScore = 0.0;
    double divergentScore = 0.0;
    // Intergenic stretches of geometric length: every pair of neighbours adds
    // pairScore and loses gapCost per base between them.
    double pairScore = 0.0;
    double gapCost = 0.0;
    // Neighbours on one strand that overlap by 1 or 4 bases (TGATG, ATGA) add
    // shortOverlapScore, by any other number otherOverlapScore.
    double shortOverlapScore = 0.0;
    double otherOverlapScore = 0.0;
    // Neighbours whose 3' ends overlap lose, per base of the overlap, the
    // lower of their two scores per base: the overlap's evidence counts once,
    // so that a weak antisense ORF cannot live off a gene's coding bases.
    bool convergentOverlapCountsOnce = false;
    // Candidates of this score or less are left out. At 0 a gene must carry
    // its own weight; lower, a weak ORF may join where the pair scores (an
    // overlap of 1 or 4 bases, a long gap split) pay for it.
    double minScore = 0.0;
};

// Which way a gene b to the right of a gene a faces it.
enum class Facing { SameStrand = 0, Convergent = 1, Divergent = 2 };
Facing FacingOf(bool leftForward, bool rightForward);

// The facing scores: weight times the natural log ratio of each facing's share
// (one pseudo-count each) among the neighbour pairs of a gene set to a third.
void LearnFacingScores(const std::vector<GeneCandidate>& genesInOrder, double weight, GeneSetRules& rules);

// The geometric intergenic model of a gene set: with m the mean gap (overlaps
// as 0), p = 1 / (m + 1): pairScore = weight log p, gapCost = -weight log(1 - p).
void LearnGapScores(const std::vector<GeneCandidate>& genesInOrder, double weight, GeneSetRules& rules);

// The overlap scores of a gene set: with s the share (one pseudo-count each
// side) of overlaps of 1 or 4 bases among the overlapping same-strand pairs,
// weight log(s / 2) and weight log((1 - s) / (sameStrandOverlap - 2)), each
// against the uniform chance 1 / sameStrandOverlap of an overlap's length.
void LearnOverlapScores(const std::vector<GeneCandidate>& genesInOrder, double weight, GeneSetRules& rules);

// Indices of the chosen candidates, ordered by left end: the set of greatest
// total score (plus rewards) in which every neighbouring pair obeys the
// rules, among the candidates of score above rules.minScore. Deterministic on ties.
std::vector<std::size_t> BestGeneSet(const std::vector<GeneCandidate>& candidates,
                                     const GeneSetRules& rules);

}  // namespace vaskel::viral
