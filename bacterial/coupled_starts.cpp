#include "coupled_starts.h"

#include <algorithm>

namespace {

constexpr std::uint64_t COUPLED_OVERLAPS[] = {4, 1};

bool Holds(const std::vector<std::uint64_t>& sorted, std::uint64_t v) {
    return std::binary_search(sorted.begin(), sorted.end(), v);
}

}  // namespace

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
