// One consistent gene set by dynamic programming, for both programs' --refine:
// from candidate genes (each a start and a stop of one ORF, with a score), the
// set of highest total score in which every two neighbours overlap by no more
// than the limit of how they face, plus the layout terms of neighbouring pairs
// that a program's rules give (all 0 for vaskel, learnt per record by
// vaskel_v). Alternatives of one ORF share its stop, so at most one is chosen.
// Cannot fail: no candidate worth choosing gives an empty set.
#pragma once

#include <cstdint>
#include <vector>

#include "seq/gene_place.h"

namespace vaskel::inline refine {

// A candidate gene: its place (along the genome for vaskel, along its record
// for vaskel_v) and its score.
struct GeneChoice : GenePlace {
    double score = 0.0;   // only candidates with a score above the rules' minScore can be chosen
};

// A program's rules of the gene set. The defaults are vaskel's: the overlap
// limits alone, no layout terms.
struct GeneSetRules {
    // Most bases two neighbours may share, by how they face: one after the
    // other on one strand, 3' ends facing (+ then -), 5' ends facing (- then +);
    // and at most this share of the shorter one's length.
    std::uint64_t sameStrandOverlap = 60;
    std::uint64_t convergentOverlap = 200;
    std::uint64_t divergentOverlap = 60;
    double shorterShare = 1.0;
    // The reward of a neighbour on the same strand whose gap (or overlap) is at most closeGap bases.
    std::uint64_t closeGap = 0;
    double closeReward = 0.0;
    // Added to the score of every pair of neighbours by how they face.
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

// Indices of the chosen candidates, in order of their first (and last) base:
// the set of greatest total score (plus the pairs' terms) in which every
// neighbouring pair obeys the rules. Deterministic: among sets of equal score
// the one whose genes come first in order of their last base (ties: lower
// index) wins, so the result does not depend on the input order beyond the
// index. Empty when no candidate scores above rules.minScore.
std::vector<std::size_t> BestGeneSet(const std::vector<GeneChoice>& candidates, const GeneSetRules& rules);

// Which groups are genes, then which choice each takes: the groups (ORFs,
// groups[i] < groupCount for candidate i) of the best set under keepScores,
// then among their candidates the set of highest total under the candidates'
// own scores that keeps every one of those groups (a bonus per gene larger
// than any sum of score differences), whatever the sign of their scores.
std::vector<std::size_t> BestGeneSetKeepingGroups(const std::vector<GeneChoice>& candidates,
                                                  const std::vector<double>& keepScores,
                                                  const std::vector<std::size_t>& groups, std::size_t groupCount,
                                                  const GeneSetRules& rules);

// Bases two genes share (0 when apart).
std::uint64_t SharedBases(const GeneChoice& a, const GeneChoice& b);

// Which way a gene to the right of another faces it.
enum class Facing { SameStrand = 0, Convergent = 1, Divergent = 2 };
Facing FacingOf(char leftStrand, char rightStrand);

// The layout terms learnt from a gene set (genes in order of their first
// base), each scaled by weight:
// - the facing scores: the natural log ratio of each facing's share (one
//   pseudo-count each) among the neighbour pairs to a third;
// - the geometric intergenic model: with m the mean gap (overlaps as 0),
//   p = 1 / (m + 1): pairScore = weight log p, gapCost = -weight log(1 - p)
//   (unchanged with fewer than two genes);
// - the overlap scores: with s the share (one pseudo-count each side) of
//   overlaps of 1 or 4 bases among the overlapping same-strand pairs,
//   weight log(s / 2) and weight log((1 - s) / (sameStrandOverlap - 2)), each
//   against the uniform chance 1 / sameStrandOverlap of an overlap's length.
void LearnFacingScores(const std::vector<GeneChoice>& genesInOrder, double weight, GeneSetRules& rules);
void LearnGapScores(const std::vector<GeneChoice>& genesInOrder, double weight, GeneSetRules& rules);
void LearnOverlapScores(const std::vector<GeneChoice>& genesInOrder, double weight, GeneSetRules& rules);

}  // namespace vaskel::refine
