#include "phage_gene_set.h"

#include <algorithm>
#include <numeric>

namespace {

// Largest overlap allowed between a gene a and a gene b that starts to its right.
std::uint64_t AllowedOverlap(const GeneCandidate& a, const GeneCandidate& b, const GeneSetRules& rules) {
    if (a.forward == b.forward) return rules.sameStrandOverlap;
    return a.forward ? rules.convergentOverlap : rules.divergentOverlap;
}

// Reward of b following a: same strand and close.
double Reward(const GeneCandidate& a, const GeneCandidate& b, const GeneSetRules& rules) {
    if (a.forward != b.forward || rules.closeReward == 0.0) return 0.0;
    const std::uint64_t gap = b.left > a.right ? b.left - a.right - 1 : 0;
    return gap <= rules.closeGap ? rules.closeReward : 0.0;
}

}  // namespace

std::vector<std::size_t> BestGeneSet(const std::vector<GeneCandidate>& candidates,
                                     const GeneSetRules& rules) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].score > 0.0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return candidates[x].right < candidates[y].right;
    });
    const std::size_t n = order.size();
    const std::uint64_t reach = std::max({rules.sameStrandOverlap, rules.convergentOverlap,
                                          rules.divergentOverlap});
    std::vector<double> best(n, 0.0);       // best total of a set ending with gene k
    std::vector<long> previous(n, -1);      // the gene before it, -1 for none
    std::vector<double> bestUpTo(n, 0.0);   // max of best[0..k]
    std::vector<long> bestUpToAt(n, -1);
    std::vector<std::uint64_t> rights(n);
    for (std::size_t k = 0; k < n; ++k) rights[k] = candidates[order[k]].right;
    for (std::size_t k = 0; k < n; ++k) {
        const GeneCandidate& b = candidates[order[k]];
        double from = 0.0;
        long at = -1;
        // Genes that end before b starts, far enough for no reward: the running best.
        const std::uint64_t nearFrom = b.left > rules.closeGap + 1 ? b.left - rules.closeGap - 1 : 0;
        const std::size_t farEnd = std::lower_bound(rights.begin(), rights.begin() + k, nearFrom) - rights.begin();
        if (farEnd > 0 && bestUpTo[farEnd - 1] > from) {
            from = bestUpTo[farEnd - 1];
            at = bestUpToAt[farEnd - 1];
        }
        // Genes that end close to b's start or overlap it.
        for (std::size_t j = farEnd; j < k && rights[j] < b.left + reach; ++j) {
            const GeneCandidate& a = candidates[order[j]];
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
        const bool better = k == 0 || best[k] > bestUpTo[k - 1];
        bestUpTo[k] = better ? best[k] : bestUpTo[k - 1];
        bestUpToAt[k] = better ? long(k) : bestUpToAt[k - 1];
    }
    std::vector<std::size_t> chosen;
    for (long k = n > 0 ? bestUpToAt[n - 1] : -1; k >= 0; k = previous[k]) chosen.push_back(order[k]);
    std::sort(chosen.begin(), chosen.end(), [&](std::size_t x, std::size_t y) {
        return candidates[x].left < candidates[y].left;
    });
    return chosen;
}
