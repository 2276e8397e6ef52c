/*
 * Picks a chain of genes from scored candidates by dynamic programming over their right ends,
 * adding to each link a score for how its two genes face, how far apart they lie and how they
 * overlap. The Learn functions derive these link scores from a given gene set read pair by pair,
 * so that set must be ordered along the record. They write into the GeneSetRules that BestGeneSet
 * reads, so they have to run before it for their scores to count.
 */
#include "viral/refine/phage_gene_set.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vaskel::viral {

namespace {

// Largest overlap allowed between a gene a and a gene b that starts to its right.
std::uint64_t AllowedOverlap(const GeneCandidate& a, const GeneCandidate& b, const GeneSetRules& rules) {
    if (a.forward == b.forward) return rules.sameStrandOverlap;
    // a lies to the left, so a forward a points its 3' end at b, and a backward a its 5' end.
    return a.forward ? rules.convergentOverlap : rules.divergentOverlap;
}

double FacingScore(bool leftForward, bool rightForward, const GeneSetRules& rules) {
    switch (FacingOf(leftForward, rightForward)) {
        case Facing::SameStrand: return rules.sameStrandScore;
        case Facing::Convergent: return rules.convergentScore;
        case Facing::Divergent: return rules.divergentScore;
    }
    return 0.0;
}

// Bases strictly between the two; the test keeps the unsigned subtraction from wrapping when they
// overlap. Right end 99 and left end 103 give 3.
std::uint64_t Gap(const GeneCandidate& a, const GeneCandidate& b) { return b.left > a.right ? b.left - a.right - 1 : 0; }

// A negative score counts as 0, so that an overlap with such a gene costs nothing rather than
// adding to the total.
double ScorePerBase(const GeneCandidate& c) { return std::max(0.0, c.score) / double(c.right - c.left + 1); }

// What the overlap of a gene a and a gene b to its right on opposite strands,
// 3' ends facing, costs when its evidence counts once.
double ConvergentOverlapCost(const GeneCandidate& a, const GeneCandidate& b, const GeneSetRules& rules) {
    if (!rules.convergentOverlapCountsOnce || a.right < b.left || FacingOf(a.forward, b.forward) != Facing::Convergent)
        return 0.0;
    // With 300 bases scoring 60 (0.2 a base) and 100 bases scoring 10 (0.1 a base), an overlap of
    // 20 bases costs 20 * 0.1 = 2.
    return double(a.right - b.left + 1) * std::min(ScorePerBase(a), ScorePerBase(b));
}

// Score of b following a: its facing, its gap, and the reward of the same strand and close.
double Reward(const GeneCandidate& a, const GeneCandidate& b, const GeneSetRules& rules) {
    double facing = FacingScore(a.forward, b.forward, rules) + rules.pairScore - rules.gapCost * double(Gap(a, b)) -
                    ConvergentOverlapCost(a, b, rules);
    if (a.forward == b.forward && a.right >= b.left) {
        const std::uint64_t overlap = a.right - b.left + 1;
        facing += overlap == 1 || overlap == 4 ? rules.shortOverlapScore : rules.otherOverlapScore;
    }
    if (a.forward != b.forward || rules.closeReward == 0.0) return facing;
    // Overlapping neighbours have gap 0 here, so they earn closeReward whatever closeGap is.
    const std::uint64_t gap = b.left > a.right ? b.left - a.right - 1 : 0;
    return facing + (gap <= rules.closeGap ? rules.closeReward : 0.0);
}

}  // namespace

Facing FacingOf(bool leftForward, bool rightForward) {
    if (leftForward == rightForward) return Facing::SameStrand;
    return leftForward ? Facing::Convergent : Facing::Divergent;
}

void LearnFacingScores(const std::vector<GeneCandidate>& genes, double weight, GeneSetRules& rules) {
    // Indexed by the values of Facing. Starting at 1 keeps the logs finite, and without any pair
    // the three scores come out as 0.
    double count[3] = {1, 1, 1};
    for (std::size_t i = 1; i < genes.size(); ++i) count[int(FacingOf(genes[i - 1].forward, genes[i].forward))] += 1;
    const double total = count[0] + count[1] + count[2];
    // With 6, 1 and 2 pairs seen, the counts are 7, 2 and 3 of 12, and the logs are taken of 1.75,
    // 0.5 and 0.75.
    rules.sameStrandScore = weight * std::log(3 * count[0] / total);
    rules.convergentScore = weight * std::log(3 * count[1] / total);
    rules.divergentScore = weight * std::log(3 * count[2] / total);
}

void LearnGapScores(const std::vector<GeneCandidate>& genes, double weight, GeneSetRules& rules) {
    // Without a pair there is no mean gap to divide out, and the rules keep the gap scores they
    // had.
    if (genes.size() < 2) return;
    double total = 0.0;
    for (std::size_t i = 1; i < genes.size(); ++i) total += double(Gap(genes[i - 1], genes[i]));
    // A mean gap of 99 bases gives p = 0.01; at weight 1 a pair then scores about -4.6 and loses
    // about 0.01 per base between.
    const double p = 1.0 / (total / double(genes.size() - 1) + 1.0);
    rules.pairScore = weight * std::log(p);
    rules.gapCost = -weight * std::log(1.0 - p);
}

void LearnOverlapScores(const std::vector<GeneCandidate>& genes, double weight, GeneSetRules& rules) {
    double shortOnes = 1.0, others = 1.0;
    for (std::size_t i = 1; i < genes.size(); ++i) {
        const GeneCandidate& a = genes[i - 1];
        const GeneCandidate& b = genes[i];
        if (a.forward != b.forward || a.right < b.left) continue;
        const std::uint64_t overlap = a.right - b.left + 1;
        (overlap == 1 || overlap == 4 ? shortOnes : others) += 1.0;
    }
    const double share = shortOnes / (shortOnes + others);
    // Read from the rules, so sameStrandOverlap must have its final value before this call.
    const double lengths = double(rules.sameStrandOverlap);
    // The share is split over the two lengths 1 and 4. With 60 lengths and counts of 8 short and 2
    // others, the logs are of 0.4 * 60 = 24 and 0.2 / 58 * 60, about 0.21.
    rules.shortOverlapScore = weight * std::log(share / 2.0 * lengths);
    rules.otherOverlapScore = weight * std::log((1.0 - share) / (lengths - 2.0) * lengths);
}

std::vector<std::size_t> BestGeneSet(const std::vector<GeneCandidate>& candidates,
                                     const GeneSetRules& rules) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].score > rules.minScore) order.push_back(i);
    // Sorted by right end, so that a possible left neighbour of a gene comes before it; stable, so
    // that equal ends keep the input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return candidates[x].right < candidates[y].right;
    });
    const std::size_t n = order.size();
    const std::uint64_t reach = std::max({rules.sameStrandOverlap, rules.convergentOverlap,
                                          rules.divergentOverlap});
    std::vector<double> best(n, 0.0);       // best total of a set ending with gene k
    std::vector<long> previous(n, -1);      // the gene before it, -1 for none
    // max of best[j] + gapCost (right[j] + 1) for j in 0..k over the genes read
    // forward [0] and backward [1]: a gene far before b then loses gapCost b.left.
    std::vector<double> bestUpTo[2] = {std::vector<double>(n, -HUGE_VAL), std::vector<double>(n, -HUGE_VAL)};
    // Kept per strand because the facing score depends on the left gene's strand, which one shared
    // maximum would lose.
    std::vector<long> bestUpToAt[2] = {std::vector<long>(n, -1), std::vector<long>(n, -1)};
    std::vector<std::uint64_t> rights(n);
    for (std::size_t k = 0; k < n; ++k) rights[k] = candidates[order[k]].right;
    for (std::size_t k = 0; k < n; ++k) {
        const GeneCandidate& b = candidates[order[k]];
        // A left neighbour is taken only if it brings more than 0; otherwise b begins a new chain.
        // The strict comparisons below keep the first of equal choices.
        double from = 0.0;
        long at = -1;
        // Genes that end before b starts, far enough for no reward: the running best.
        const std::uint64_t nearFrom = b.left > rules.closeGap + 1 ? b.left - rules.closeGap - 1 : 0;
        // With b.left 1000 and closeGap 10, nearFrom is 989: a gene ending at 988 has gap 11 and
        // is far, one ending at 989 is near and goes through Reward.
        const std::size_t farEnd = std::lower_bound(rights.begin(), rights.begin() + k, nearFrom) - rights.begin();
        for (int strand = 0; strand < 2 && farEnd > 0; ++strand) {
            if (bestUpToAt[strand][farEnd - 1] < 0) continue;
            const double total = bestUpTo[strand][farEnd - 1] + FacingScore(strand == 0, b.forward, rules) +
                                 rules.pairScore - rules.gapCost * double(b.left);
            if (total > from) {
                from = total;
                at = bestUpToAt[strand][farEnd - 1];
            }
        }
        // Genes that end close to b's start or overlap it.
        for (std::size_t j = farEnd; j < k && rights[j] < b.left + reach; ++j) {
            const GeneCandidate& a = candidates[order[j]];
            // Both ends must rise along a chain. This bars nested genes and two starts of one ORF,
            // which share the end at their stop codon.
            if (a.left >= b.left || a.right >= b.right) continue;
            if (a.right >= b.left && a.right - b.left + 1 > AllowedOverlap(a, b, rules)) continue;
            const double total = best[j] + Reward(a, b, rules);
            if (total > from) {
                from = total;
                at = long(j);
            }
        }
        best[k] = b.score + from;
        previous[k] = at;
        // At gapCost 0.01 a right end of 499 adds 5 here, and a later b.left of 600 takes off 6: a
        // net loss of 1 for the 100 bases between.
        const double key = best[k] + rules.gapCost * double(b.right + 1);
        for (int strand = 0; strand < 2; ++strand) {
            const bool mine = (strand == 0) == b.forward;
            const bool better = mine && (k == 0 || key > bestUpTo[strand][k - 1]);
            bestUpTo[strand][k] = better ? key : k > 0 ? bestUpTo[strand][k - 1] : -HUGE_VAL;
            bestUpToAt[strand][k] = better ? long(k) : k > 0 ? bestUpToAt[strand][k - 1] : -1;
        }
    }
    std::vector<std::size_t> chosen;
    long last = -1;
    // Empty only when no candidate passed minScore; of equal totals the one ending first wins.
    for (std::size_t k = 0; k < n; ++k)
        if (last < 0 || best[k] > best[last]) last = long(k);
    for (long k = last; k >= 0; k = previous[k]) chosen.push_back(order[k]);
    std::sort(chosen.begin(), chosen.end(), [&](std::size_t x, std::size_t y) {
        return candidates[x].left < candidates[y].left;
    });
    return chosen;
}

}  // namespace vaskel::viral
