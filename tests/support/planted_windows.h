// Upstream windows of random bases with a motif planted in a share of them,
// for the tests of the motif search and the start model.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "refine/start_model.h"

namespace vaskel::inline test_support {

inline std::string RandomBases(std::mt19937& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "acgt"[rng() % 4];
    return s;
}

// Upstream windows of UPSTREAM_WINDOW bases; a share of them hold motif with
// its last base spacer bases (spacer drawn from the list) before the start.
inline std::vector<std::string> Planted(const std::string& motif, const std::vector<int>& spacers,
                                        int count, int everyNth, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> windows;
    for (int i = 0; i < count; ++i) {
        std::string w = RandomBases(rng, UPSTREAM_WINDOW);
        if (i % everyNth != 0) {
            const int spacer = spacers[rng() % spacers.size()];
            w.replace(UPSTREAM_WINDOW - spacer - int(motif.size()), motif.size(), motif);
        }
        windows.push_back(w);
    }
    return windows;
}

}  // namespace vaskel::test_support
