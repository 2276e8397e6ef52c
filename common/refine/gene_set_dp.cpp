#include "refine/gene_set_dp.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vaskel::inline refine {

namespace {

// The limit for gene a ending before gene b ends.
std::uint64_t LimitFor(const GeneChoice& a, const GeneChoice& b, const OverlapLimits& limits) {
    if (a.strand == b.strand) return limits.sameStrand;
    return a.strand == '+' ? limits.convergent : limits.divergent;
}

// Whether gene a, ending before gene b ends and beginning before it, may go with b.
bool WithinLimits(const GeneChoice& a, const GeneChoice& b, const OverlapLimits& limits) {
    const std::uint64_t shared = SharedBases(a, b);
    const std::uint64_t shorter = std::min(a.last - a.first, b.last - b.first) + 1;
    return shared <= LimitFor(a, b, limits) && double(shared) <= limits.shorterShare * double(shorter);
}

std::uint64_t LargestLimit(const OverlapLimits& l) {
    return std::max({l.sameStrand, l.convergent, l.divergent});
}

}  // namespace

std::uint64_t SharedBases(const GeneChoice& a, const GeneChoice& b) {
    const std::uint64_t lo = std::max(a.first, b.first), hi = std::min(a.last, b.last);
    return hi >= lo ? hi - lo + 1 : 0;
}

std::vector<std::size_t> BestGeneSet(const std::vector<GeneChoice>& candidates,
                                     const OverlapLimits& limits) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].score > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return candidates[a].last < candidates[b].last;
    });
    const std::size_t n = order.size();
    const std::uint64_t reach = LargestLimit(limits);
    // best[i]: the highest total of a set whose gene ending last is order[i];
    // bestUpTo[i]: the highest of best[0..i]; back[i]: the gene before it (n: none).
    std::vector<double> best(n), bestUpTo(n);
    std::vector<std::size_t> back(n, n), argUpTo(n);
    for (std::size_t i = 0; i < n; ++i) {
        const GeneChoice& g = candidates[order[i]];
        double before = 0.0;
        std::size_t from = n;
        // Genes that end before g begins: the best of them, by binary search.
        const auto apart = std::lower_bound(order.begin(), order.begin() + i, g.first,
                                            [&](std::size_t k, std::uint64_t first) {
                                                return candidates[k].last < first;
                                            }) - order.begin();
        if (apart > 0 && bestUpTo[apart - 1] > before) {
            before = bestUpTo[apart - 1];
            from = argUpTo[apart - 1];
        }
        // Genes that end inside g's first bases: each checked on its own.
        for (std::size_t j = std::size_t(apart); j < i; ++j) {
            const GeneChoice& p = candidates[order[j]];
            if (p.last >= g.first + reach) break;
            if (p.first >= g.first || p.last >= g.last) continue;
            if (!WithinLimits(p, g, limits)) continue;
            if (best[j] > before) {
                before = best[j];
                from = j;
            }
        }
        best[i] = before + g.score;
        back[i] = from;
        const bool improves = i == 0 || best[i] > bestUpTo[i - 1];
        bestUpTo[i] = improves ? best[i] : bestUpTo[i - 1];
        argUpTo[i] = improves ? i : argUpTo[i - 1];
    }
    std::vector<std::size_t> chosen;
    if (n == 0) return chosen;
    for (std::size_t i = argUpTo[n - 1]; i != n; i = back[i]) chosen.push_back(order[i]);
    std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

std::vector<std::size_t> BestGeneSetKeepingGroups(const std::vector<GeneChoice>& candidates,
                                                  const std::vector<double>& keepScores,
                                                  const std::vector<std::size_t>& groups, std::size_t groupCount,
                                                  const OverlapLimits& limits) {
    std::vector<GeneChoice> choices = candidates;
    for (std::size_t c = 0; c < choices.size(); ++c) choices[c].score = keepScores[c];
    std::vector<char> kept(groupCount, 0);
    for (std::size_t c : BestGeneSet(choices, limits)) kept[groups[c]] = 1;
    double bonus = 1.0;
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (kept[groups[c]]) bonus += std::abs(candidates[c].score);
    for (std::size_t c = 0; c < choices.size(); ++c)
        choices[c].score = kept[groups[c]] ? bonus + candidates[c].score : 0.0;
    return BestGeneSet(choices, limits);
}

}  // namespace vaskel::refine
