/*
 * Scores reading frames by their codon pairs: hexamers are counted in genes and in the background,
 * shrunk to smoothed frequencies, and turned into log ratios. HexamerIndices and CodingSums then
 * lay these ratios out along a strand, so that StretchScore needs a single subtraction. Gene
 * hexamers are counted codon by codon and background ones at each offset, and the sums keep the
 * three frames apart in one vector.
 */
#include "viral/refine/phage_model.h"

#include <cmath>

#include "seq/strands.h"

namespace vaskel::viral {

namespace {

// Frequencies of the two codons of every hexamer, multiplied, from hexamer counts.
std::array<double, HEXAMER_COUNT> CodonProducts(const std::array<double, HEXAMER_COUNT>& counts) {
    std::array<double, 64> first{}, second{};
    double total = 0.0;
    for (int h = 0; h < HEXAMER_COUNT; ++h) {
        // The upper six bits of the index are the first codon, the lower six the second.
        first[h >> 6] += counts[h];
        second[h & 63] += counts[h];
        total += counts[h];
    }
    std::array<double, HEXAMER_COUNT> product{};
    for (int h = 0; h < HEXAMER_COUNT; ++h) {
        const double a = (first[h >> 6] + 1.0) / (total + 64.0);
        const double b = (second[h & 63] + 1.0) / (total + 64.0);
        product[h] = a * b;
    }
    return product;
}

// Shrunk frequencies: (count + weight * product) / (total + weight).
std::array<double, HEXAMER_COUNT> Shrunk(const std::array<double, HEXAMER_COUNT>& counts, double weight) {
    const std::array<double, HEXAMER_COUNT> product = CodonProducts(counts);
    double total = 0.0, productTotal = 0.0;
    for (int h = 0; h < HEXAMER_COUNT; ++h) {
        total += counts[h];
        productTotal += product[h];
    }
    std::array<double, HEXAMER_COUNT> f{};
    // Dividing by productTotal makes the prior sum to 1, so weight is its size in observations.
    // Without counts each hexamer gets 1 / 4096.
    for (int h = 0; h < HEXAMER_COUNT; ++h)
        f[h] = (counts[h] + weight * product[h] / productTotal) / (total + weight);
    return f;
}

}  // namespace

int HexamerIndex(const char* p) {
    int index = 0;
    for (int i = 0; i < 6; ++i) {
        const int d = BaseIndex(p[i]);
        if (d < 0) return -1;
        // Shifts in one base-4 digit at a time: acgtac becomes 0, 1, 6, 27, 108, 433.
        index = index * 4 + d;
    }
    return index;
}

void CountBackground(std::string_view strand, HexamerCounts& counts) {
    for (std::size_t p = 0; p + 6 <= strand.size(); ++p)
        if (const int h = HexamerIndex(strand.data() + p); h >= 0) counts.background[h] += 1.0;
}

void CountGene(std::string_view strand, std::uint64_t begin, std::uint64_t end, HexamerCounts& counts) {
    // A step of 3 stays in frame; a gene of 9 bases gives two hexamers, at begin and begin + 3.
    for (std::uint64_t p = begin; p + 6 <= end; p += 3)
        if (const int h = HexamerIndex(strand.data() + p); h >= 0) counts.coding[h] += 1.0;
}

HexamerModel BuildHexamerModel(const HexamerCounts& counts) {
    const auto coding = Shrunk(counts.coding, CODING_SHRINKAGE);
    const auto background = Shrunk(counts.background, BACKGROUND_SHRINKAGE);
    HexamerModel model;
    for (int h = 0; h < HEXAMER_COUNT; ++h) model.logRatio[h] = std::log(coding[h] / background[h]);
    return model;
}

std::vector<int> HexamerIndices(std::string_view strand) {
    const std::size_t n = strand.size();
    std::vector<int> indices(n, -1);
    int index = 0, plain = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = BaseIndex(strand[i]);
        plain = d < 0 ? 0 : plain + 1;
        // The mask forgets bases older than six. Another letter enters as 0, but is shifted out by
        // the time plain is back at 6.
        index = ((index << 2) | (d < 0 ? 0 : d)) & (HEXAMER_COUNT - 1);
        if (plain >= 6) indices[i - 5] = index;
    }
    return indices;
}

std::vector<double> CodingSums(std::string_view strand, const HexamerModel& model) {
    return CodingSums(HexamerIndices(strand), model);
}

std::vector<double> CodingSums(const std::vector<int>& hexamers, const HexamerModel& model) {
    const std::size_t n = hexamers.size();
    // Three extra entries, as the last offset n - 1 writes to n + 2. Each entry builds on the one
    // three before it, which keeps the frames separate.
    std::vector<double> sums(n + 3, 0.0);
    for (std::size_t p = 0; p < n; ++p) {
        const int h = hexamers[p];
        sums[p + 3] = sums[p] + (h >= 0 ? model.logRatio[h] : 0.0);
    }
    return sums;
}

double StretchScore(const std::vector<double>& sums, std::uint64_t begin, std::uint64_t end) {
    if (end < begin + 6) return 0.0;
    // For [0, 12) this is sums[9] - sums[0], the hexamers at 0, 3 and 6. Both offsets must be in
    // one frame, or unrelated sums are subtracted.
    return sums[end - 3] - sums[begin];
}

}  // namespace vaskel::viral
