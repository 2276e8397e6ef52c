/*
 * Turns hexamer counts into log ratios of next-base chances, genes against background, and sums
 * them along a strand so that a stretch is scored by one subtraction. Counts are gathered first,
 * BuildMarkovModel smooths them through Conditional, and the running sums feed MarkovStretchScore.
 * Throughout, a hexamer belongs to its last base: the first five are the context, and the phase is
 * the codon position of the sixth.
 */
#include "viral/refine/phage_markov.h"

#include <cmath>

namespace vaskel::viral {

namespace {

// Chances of the next base given contexts of 5, 3 and 1 bases and none, each
// backed off to the one two bases shorter (the 1-base one to the base chances).
std::array<double, HEXAMER_COUNT> Conditional(const std::array<double, HEXAMER_COUNT>& counts) {
    std::array<double, 4> base{};
    double total = 0.0;
    for (int h = 0; h < HEXAMER_COUNT; ++h) {
        base[h & 3] += counts[h];
        total += counts[h];
    }
    // One added count per base keeps these chances above 0, and through the backoff the longer
    // contexts' chances too, so the logs stay finite.
    for (double& b : base) b = (b + 1.0) / (total + 4.0);
    // Counts of the words of 2 and 4 bases that end a hexamer.
    std::array<double, 16> two{};
    std::array<double, 256> four{};
    for (int h = 0; h < HEXAMER_COUNT; ++h) {
        two[h & 15] += counts[h];
        four[h & 255] += counts[h];
    }
    // A context seen 300 times, 30 of them with this base, and a lower chance of 0.25 give (30 +
    // 25) / 400 = 0.1375. An unseen context returns the lower chance unchanged.
    auto backoff = [](double count, double contextCount, double lower) {
        return (count + MARKOV_BACKOFF * lower) / (contextCount + MARKOV_BACKOFF);
    };
    std::array<double, 16> p2{};
    for (int w = 0; w < 16; ++w) {
        const int ctx = w >> 2;
        // The four words that share a context add up to how often it was seen, so the chances of
        // its four next bases sum to 1.
        const double n = two[ctx * 4] + two[ctx * 4 + 1] + two[ctx * 4 + 2] + two[ctx * 4 + 3];
        p2[w] = backoff(two[w], n, base[w & 3]);
    }
    std::array<double, 256> p4{};
    for (int w = 0; w < 256; ++w) {
        const int ctx = w >> 2;
        const double n = four[ctx * 4] + four[ctx * 4 + 1] + four[ctx * 4 + 2] + four[ctx * 4 + 3];
        // Masking drops the two oldest bases, leaving the shorter context with the same next base.
        p4[w] = backoff(four[w], n, p2[w & 15]);
    }
    std::array<double, HEXAMER_COUNT> p6{};
    for (int h = 0; h < HEXAMER_COUNT; ++h) {
        const int ctx = h >> 2;
        const double n = counts[ctx * 4] + counts[ctx * 4 + 1] + counts[ctx * 4 + 2] + counts[ctx * 4 + 3];
        p6[h] = backoff(counts[h], n, p4[h & 255]);
    }
    return p6;
}

}  // namespace

void CountMarkovBackground(std::string_view strand, MarkovCounts& counts) {
    for (std::size_t p = 0; p + 6 <= strand.size(); ++p)
        if (const int h = HexamerIndex(strand.data() + p); h >= 0) counts.background[h] += 1.0;
}

void CountMarkovGene(std::string_view strand, std::uint64_t begin, std::uint64_t end, MarkovCounts& counts) {
    // Steps by one base, so all three phases are filled; the gene's first hexamer ends on its
    // sixth base, phase 2. The caller keeps end within the strand.
    for (std::uint64_t p = begin; p + 6 <= end; ++p)
        if (const int h = HexamerIndex(strand.data() + p); h >= 0) counts.coding[(p + 5 - begin) % 3][h] += 1.0;
}

MarkovModel BuildMarkovModel(const MarkovCounts& counts) {
    const std::array<double, HEXAMER_COUNT> background = Conditional(counts.background);
    MarkovModel model;
    for (int phase = 0; phase < 3; ++phase) {
        const std::array<double, HEXAMER_COUNT> coding = Conditional(counts.coding[phase]);
        for (int h = 0; h < HEXAMER_COUNT; ++h) model.logRatio[phase][h] = std::log(coding[h] / background[h]);
    }
    return model;
}

MarkovSums MarkovRunningSums(std::string_view strand, const MarkovModel& model) {
    return MarkovRunningSums(HexamerIndices(strand), model);
}

MarkovSums MarkovRunningSums(const std::vector<int>& hexamers, const MarkovModel& model) {
    const std::size_t n = hexamers.size();
    MarkovSums s;
    for (auto& v : s.sums) v.assign(n + 1, 0.0);
    // Base i ends the hexamer that starts at i - 5; in frame f it has codon position (i - f) mod 3.
    int phase0 = 0;  // codon position of base i in frame 0
    for (std::size_t i = 0; i < n; ++i) {
        const int index = i >= 5 ? hexamers[i - 5] : -1;
        for (int f = 0; f < 3; ++f) {
            // Adding 3 keeps the remainder from going negative: base 7 has phase0 1, and in frame
            // 2 it gets (1 + 3 - 2) % 3 = 2.
            const int phase = (phase0 + 3 - f) % 3;
            s.sums[f][i + 1] = s.sums[f][i] + (index >= 0 ? model.logRatio[phase][index] : 0.0);
        }
        if (++phase0 == 3) phase0 = 0;
    }
    return s;
}

double MarkovStretchScore(const MarkovSums& s, std::uint64_t begin, std::uint64_t end) {
    if (end < begin + 6) return 0.0;
    const std::vector<double>& sums = s.sums[begin % 3];
    // The first five bases are skipped since their contexts reach back before begin. For [10, 22)
    // this reads frame 1 and sums bases 15 to 21.
    return sums[end] - sums[begin + 5];
}

}  // namespace vaskel::viral
