#include "bacterial/refine/coupled_starts.h"

#include <algorithm>

#include "seq/genetic_code.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

constexpr std::uint64_t COUPLED_OVERLAPS[] = {4, 1};

bool Holds(const std::vector<std::uint64_t>& sorted, std::uint64_t v) {
    return std::binary_search(sorted.begin(), sorted.end(), v);
}

// A gene's 0-based indices on its own strand's string: of its first base, of its last.
struct StrandEnds {
    int strand = 0;  // 0 Watson, 1 Crick
    std::size_t first = 0, last = 0;
};

StrandEnds StrandEndsOf(const GeneChoice& g, std::size_t genomeLength) {
    if (g.strand == '+') return {0, std::size_t(g.first - 1), std::size_t(g.last - 1)};
    return {1, genomeLength - std::size_t(g.last), genomeLength - std::size_t(g.first)};
}

// Marks by index on one strand's string: of the last bases of the set's stops.
using Marks = std::vector<bool>;

bool IsStart(std::string_view strand, std::size_t i, const std::vector<std::string>& startCodons) {
    const std::string_view codon = strand.substr(i, 3);
    return std::find(startCodons.begin(), startCodons.end(), codon) != startCodons.end();
}

// The last base of the nearest stop of the set upstream of a gene, in its
// frame by the overlap, the frame open from the start codon the overlap would
// put there to the gene's start; npos for none.
std::size_t FollowedStop(std::string_view strand, const Marks& stops, const StrandEnds& gene, std::uint64_t overlap,
                         const GeneticCode& geneticCode) {
    for (std::size_t site = gene.first; site >= 3 && site + overlap <= strand.size(); site -= 3) {
        if (site != gene.first && IsStopCodon(strand.data() + site, geneticCode)) break;
        if (stops[site + overlap - 1]) return site + overlap - 1;
    }
    return std::string_view::npos;
}

}  // namespace

double CoupledTrueShare(std::string_view watson, std::string_view crick, const std::vector<GeneChoice>& genes,
                        const std::vector<std::string>& startCodons, const GeneticCode& geneticCode) {
    const std::size_t n = watson.size();
    const std::string_view strands[2] = {watson, crick};
    Marks stops[2] = {Marks(n, false), Marks(n, false)};
    for (const GeneChoice& g : genes) {
        const StrandEnds e = StrandEndsOf(g, n);
        stops[e.strand][e.last] = true;
    }
    double labels = 0, trueLabels = 0;
    for (std::uint64_t overlap : COUPLED_OVERLAPS) {
        Marks followed[2] = {Marks(n, false), Marks(n, false)};
        double followers = 0, seen = 0;
        for (const GeneChoice& g : genes) {
            const StrandEnds e = StrandEndsOf(g, n);
            const std::size_t end = FollowedStop(strands[e.strand], stops[e.strand], e, overlap, geneticCode);
            if (end == std::string_view::npos || followed[e.strand][end]) continue;
            followed[e.strand][end] = true;
            followers += 1;
            seen += IsStart(strands[e.strand], end + 1 - overlap, startCodons);
        }
        double alone = 0, chance = 0;
        for (const GeneChoice& g : genes) {
            const StrandEnds e = StrandEndsOf(g, n);
            if (followed[e.strand][e.last] || e.last + 1 < overlap || e.last + 4 > n + overlap) continue;
            alone += 1;
            chance += IsStart(strands[e.strand], e.last + 1 - overlap, startCodons);
        }
        if (followers == 0 || alone == 0 || chance == alone) continue;
        const double c = chance / alone;
        labels += seen;
        trueLabels += std::max(0.0, (seen / followers - c) / (1 - c)) * followers;
    }
    return labels > 0 ? std::min(1.0, trueLabels / labels) : 1.0;
}

StopEnds StopEndsOf(const std::vector<GeneChoice>& genes) {
    StopEnds ends;
    for (const GeneChoice& g : genes) (g.strand == '+' ? ends.plus : ends.minus).push_back(g.strand == '+' ? g.last : g.first);
    std::sort(ends.plus.begin(), ends.plus.end());
    std::sort(ends.minus.begin(), ends.minus.end());
    return ends;
}

bool IsCoupledStart(const StopEnds& ends, const GeneChoice& choice) {
    for (std::uint64_t overlap : COUPLED_OVERLAPS) {
        if (choice.strand == '+' ? Holds(ends.plus, choice.first + overlap - 1)
                                 : choice.last >= overlap - 1 && Holds(ends.minus, choice.last - (overlap - 1)))
            return true;
    }
    return false;
}

}  // namespace vaskel::bacterial
