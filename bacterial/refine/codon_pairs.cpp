#include "bacterial/refine/codon_pairs.h"

#include <array>
#include <cmath>

#include "refine/start_model.h"

namespace vaskel::bacterial {

namespace {

// Every hexamer of s, the code rolled along base by base.
void CountAll(std::string_view s, std::vector<double>& counts) {
    int code = 0, run = 0;  // run: bases in a row up to here
    for (char c : s) {
        const int b = BaseCode(c);
        if (b < 0) {
            run = 0;
            continue;
        }
        code = ((code << 2) | b) & 4095;
        if (++run >= 6) counts[code] += 1;
    }
}

int CodonAt(std::string_view s, std::size_t p) { return CodonCode(s.data() + p); }

// Calls f(i, v) for codons i = 2 .. codon count with v the log ratio of the
// pair that ends by codon i - 1 (0 when a letter is no base).
template <typename F>
void ForEachPairValue(const CodonPairModel& model, std::string_view orf, F f) {
    const std::size_t codons = orf.size() / 3;
    int previous = codons > 0 ? CodonAt(orf, 0) : -1;
    for (std::size_t i = 2; i <= codons; ++i) {
        const int codon = CodonAt(orf, 3 * (i - 1));
        f(i, previous >= 0 && codon >= 0 ? model.logRatio[previous * 64 + codon] : 0.0);
        previous = codon;
    }
}

// Hexamer code at p, -1 when a letter is no base.
int HexamerAt(std::string_view s, std::size_t p) {
    const int first = CodonAt(s, p), second = CodonAt(s, p + 3);
    return first < 0 || second < 0 ? -1 : first * 64 + second;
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

double CodonPairTotal(const CodonPairModel& model, std::string_view orf) {
    double total = 0.0;
    ForEachPairValue(model, orf, [&](std::size_t, double v) { total += v; });
    return total;
}

std::vector<double> CodonPairSums(const CodonPairModel& model, std::string_view orf) {
    std::vector<double> sums(orf.size() / 3 + 1, 0.0);
    ForEachPairValue(model, orf, [&](std::size_t i, double v) { sums[i] = sums[i - 1] + v; });
    return sums;
}

}  // namespace vaskel::bacterial
