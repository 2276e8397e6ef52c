#include "codon_pairs.h"

#include <cmath>

#include "start_model.h"

namespace {

// Hexamer code at p, -1 when a letter is no base.
int HexamerAt(std::string_view s, std::size_t p) {
    int code = 0;
    for (std::size_t j = 0; j < 6; ++j) {
        const int b = BaseIndex(s[p + j]);
        if (b < 0) return -1;
        code = code * 4 + b;
    }
    return code;
}

void CountAll(std::string_view s, std::vector<double>& counts) {
    for (std::size_t p = 0; p + 6 <= s.size(); ++p)
        if (int h = HexamerAt(s, p); h >= 0) counts[h] += 1;
}

}  // namespace

std::vector<double> HexamerBackground(std::string_view watson, std::string_view crick) {
    std::vector<double> background(4096, 1.0);
    CountAll(watson, background);
    CountAll(crick, background);
    return background;
}

std::vector<double> InFrameCounts(const std::vector<std::string_view>& seqs) {
    std::vector<double> counts(4096, 0.0);
    for (std::string_view g : seqs)
        for (std::size_t p = 0; p + 6 <= g.size(); p += 3)
            if (int h = HexamerAt(g, p); h >= 0) counts[h] += 1;
    return counts;
}

CodonPairModel TrainCodonPairs(const std::vector<std::string_view>& genes,
                               const std::vector<double>& background) {
    std::vector<double> coding(4096, 1.0);
    for (std::string_view g : genes)
        for (std::size_t p = 0; p + 6 <= g.size(); p += 3)
            if (int h = HexamerAt(g, p); h >= 0) coding[h] += 1;
    double codingTotal = 0, backgroundTotal = 0;
    for (int h = 0; h < 4096; ++h) codingTotal += coding[h], backgroundTotal += background[h];
    CodonPairModel model;
    for (int h = 0; h < 4096; ++h)
        model.logRatio[h] = std::log(coding[h] / codingTotal) - std::log(background[h] / backgroundTotal);
    return model;
}

std::vector<double> CodonPairSums(const CodonPairModel& model, std::string_view orf) {
    const std::size_t codons = orf.size() / 3;
    std::vector<double> sums(codons + 1, 0.0);
    for (std::size_t i = 1; i <= codons; ++i) {
        double v = 0.0;
        if (i >= 2) {
            const int h = HexamerAt(orf, 3 * (i - 2));
            if (h >= 0) v = model.logRatio[h];
        }
        sums[i] = sums[i - 1] + v;
    }
    return sums;
}
