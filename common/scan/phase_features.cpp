#include "scan/phase_features.h"

#include <cstring>
#include <vector>

#include "util/byte_table.h"
#include "seq/genome_reader.h"

namespace vaskel::inline scan {

namespace {

constexpr unsigned char BAD = FEATURE_NO_BASE;

// FeatureBaseIndex after the base filter (which keeps upper-case A, C, G, T as
// they are, and those count as BAD).
const unsigned char* IndexTable() {
    static const auto table = ByteTable<unsigned char>([](char c) { return FeatureBaseIndex(Filter(c)); });
    return table.data();
}

// The abnormal-base warnings of the bad bases: one for each time a bad base
// is met, once in the single-base pass and once for every word holding it in
// the combination passes.
std::size_t BadBaseWarnings(const unsigned char* idx, std::size_t length, bool withWords) {
    std::size_t warnings = 0;
    for (std::size_t j = 0; j < length; ++j) {
        if (idx[j] != BAD) continue;
        ++warnings;
        if (!withWords) continue;
        for (std::size_t w = 2; w <= 4; ++w)
            for (std::size_t s = (j + 1 >= w ? j + 1 - w : 0); s <= j; ++s)
                if (s + w <= length) ++warnings;
    }
    return warnings;
}

void SingleBaseValues(const std::uint32_t single[3][4], std::size_t length, double* out) {
    const double n = double(length) / 3.0;
    for (int k = 0; k < 3; ++k) {
        const double na = single[k][0], ng = single[k][1], nc = single[k][2], nt = single[k][3];
        out[3 * k] = (ng / n + na / n) * 2 - 1;
        out[3 * k + 1] = (nc / n + na / n) * 2 - 1;
        out[3 * k + 2] = (nt / n + na / n) * 2 - 1;
    }
}

// count / sum for every sum below QUOTIENT_SUMS: the same quotients the
// division gives, looked up, since the normalisation of the 765 values is most
// of the features' cost and most word contexts of an ORF are rare.
constexpr std::uint32_t QUOTIENT_SUMS = 64;

const double* QuotientTable() {
    static const std::vector<double> table = [] {
        std::vector<double> t(QUOTIENT_SUMS * QUOTIENT_SUMS);
        for (std::uint32_t sum = 1; sum < QUOTIENT_SUMS; ++sum)
            for (std::uint32_t count = 0; count <= sum; ++count)
                t[sum * QUOTIENT_SUMS + count] = double(count) / double(sum);
        return t;
    }();
    return table.data();
}

// x, y, z of the conditional frequencies of every context of one phase.
void ContextValues(const std::uint32_t* counts, int contexts, double* out) {
    const double* quotients = QuotientTable();
    for (int c = 0; c < contexts; ++c) {
        const std::uint32_t* n = counts + 4 * c;
        const std::uint32_t sum = n[0] + n[1] + n[2] + n[3];
        double* o = out + 3 * c;
        double pa, pg, pc, pt;
        if (sum < QUOTIENT_SUMS) {  // a context that never occurs reads row 0: all zeros
            const double* q = quotients + sum * QUOTIENT_SUMS;
            pa = q[n[0]], pg = q[n[1]], pc = q[n[2]], pt = q[n[3]];
        } else {
            pa = double(n[0]) / sum, pg = double(n[1]) / sum;
            pc = double(n[2]) / sum, pt = double(n[3]) / sum;
        }
        o[0] = pa + pg - pc - pt;
        o[1] = pa + pc - pg - pt;
        o[2] = pt + pa - pg - pc;
    }
}

// Adds sign (+1 or -1) times every word that starts at position j.
void CountWordsAt(const unsigned char* idx, std::size_t length, std::size_t j, int phase,
                  int sign, PhaseWordCounts& counts) {
    const unsigned b0 = idx[j];
    if (b0 == BAD) return;
    counts.single[phase][b0] += sign;
    if (j + 1 >= length || idx[j + 1] == BAD) return;
    const unsigned w2 = b0 * 4 + idx[j + 1];
    counts.pairs[phase][w2] += sign;
    if (j + 2 >= length || idx[j + 2] == BAD) return;
    const unsigned w3 = w2 * 4 + idx[j + 2];
    counts.triplets[phase][w3] += sign;
    if (j + 3 >= length || idx[j + 3] == BAD) return;
    counts.quads[phase][w3 * 4 + idx[j + 3]] += sign;
}

}  // namespace

std::size_t CountPhaseWords(const char* sequence, std::size_t length, PhaseWordCounts& counts) {
    std::memset(&counts, 0, sizeof counts);
    const unsigned char* table = IndexTable();
    const auto* s = reinterpret_cast<const unsigned char*>(sequence);
    // One pass with a rolling code of the last four bases: the word of w bases
    // that ends at base e starts at e - w + 1, and its phase is that start mod 3.
    // This loop runs over every base of every ORF the program scores.
    unsigned code = 0;
    unsigned seen = 0;  // OR of all base indices: BAD shows in bit 2
    auto add = [&](std::size_t e, int ph, int pairPh, int tripletPh) {
        const unsigned b = table[s[e]];
        seen |= b;
        code = ((code << 2) | (b & 3u)) & 0xFFu;
        counts.single[ph][b & 3u]++;
        if (e >= 1) counts.pairs[pairPh][code & 15u]++;
        if (e >= 2) counts.triplets[tripletPh][code & 63u]++;
        if (e >= 3) counts.quads[ph][code]++;
    };
    std::size_t e = 0;
    for (; e + 2 < length; e += 3) {
        add(e, 0, 2, 1);
        add(e + 1, 1, 0, 2);
        add(e + 2, 2, 1, 0);
    }
    if (e < length) add(e, 0, 2, 1);
    if (e + 1 < length) add(e + 1, 1, 0, 2);
    if (!(seen & BAD)) return 0;
    // Bytes that are not bases: never met in sequences from the genome reader.
    // Such words are left out of the counts, with a warning for each.
    std::memset(&counts, 0, sizeof counts);
    std::vector<unsigned char> idx(length);
    for (std::size_t j = 0; j < length; ++j) idx[j] = table[s[j]];
    for (std::size_t j = 0; j < length; ++j) CountWordsAt(idx.data(), length, j, int(j % 3), 1, counts);
    return BadBaseWarnings(idx.data(), length, true);
}

void DropFirstCodon(const char* sequence, std::size_t length, PhaseWordCounts& counts) {
    const unsigned char* table = IndexTable();
    unsigned char idx[6];
    const std::size_t n = length < 6 ? length : 6;
    for (std::size_t j = 0; j < n; ++j) idx[j] = table[static_cast<unsigned char>(sequence[j])];
    for (std::size_t j = 0; j < 3 && j < n; ++j) CountWordsAt(idx, n, j, int(j), -1, counts);
}

int DropFirstCodon(const char* sequence, std::size_t length, PhaseWordCounts& counts, int* places) {
    const unsigned char* table = IndexTable();
    unsigned char idx[6];
    const std::size_t n = length < 6 ? length : 6;
    for (std::size_t j = 0; j < n; ++j) idx[j] = table[static_cast<unsigned char>(sequence[j])];
    int changed = 0;
    // The words of CountWordsAt, each with its context's place: the word
    // without its last base indexes the contexts of its phase.
    for (std::size_t j = 0; j < 3 && j < n; ++j) {
        const int phase = int(j);
        const unsigned b0 = idx[j];
        if (b0 == BAD) continue;
        counts.single[phase][b0] -= 1;
        if (j + 1 >= n || idx[j + 1] == BAD) continue;
        const unsigned w2 = b0 * 4 + idx[j + 1];
        counts.pairs[phase][w2] -= 1;
        places[changed++] = 9 + 12 * phase + 3 * int(b0);
        if (j + 2 >= n || idx[j + 2] == BAD) continue;
        const unsigned w3 = w2 * 4 + idx[j + 2];
        counts.triplets[phase][w3] -= 1;
        places[changed++] = 45 + 48 * phase + 3 * int(w2);
        if (j + 3 >= n || idx[j + 3] == BAD) continue;
        counts.quads[phase][w3 * 4 + idx[j + 3]] -= 1;
        places[changed++] = 189 + 192 * phase + 3 * int(w3);
    }
    return changed;
}

void SingleBaseXyz(const PhaseWordCounts& counts, std::size_t length, double* out) {
    SingleBaseValues(counts.single, length, out);
}

void ContextXyz(const PhaseWordCounts& counts, int place, double* out) {
    if (place >= 189) {
        const int k = (place - 189) / 192, c = (place - 189) % 192 / 3;
        ContextValues(counts.quads[k] + 4 * c, 1, out);
    } else if (place >= 45) {
        const int k = (place - 45) / 48, c = (place - 45) % 48 / 3;
        ContextValues(counts.triplets[k] + 4 * c, 1, out);
    } else {
        const int k = (place - 9) / 12, c = (place - 9) % 12 / 3;
        ContextValues(counts.pairs[k] + 4 * c, 1, out);
    }
}

void XyzFromCounts(const PhaseWordCounts& counts, std::size_t length, double* out) {
    SingleBaseValues(counts.single, length, out);
    for (int k = 0; k < 3; ++k) {
        ContextValues(counts.pairs[k], 4, out + 9 + 12 * k);
        ContextValues(counts.triplets[k], 16, out + 45 + 48 * k);
        ContextValues(counts.quads[k], 64, out + 189 + 192 * k);
    }
}

std::size_t XyzValue189(const char* sequence, std::size_t length, double* out) {
    PhaseWordCounts counts;
    const std::size_t warnings = CountPhaseWords(sequence, length, counts);
    XyzFromCounts(counts, length, out);
    return warnings;
}

std::size_t XyzValue9(const char* sequence, std::size_t length, double* out) {
    const unsigned char* table = IndexTable();
    std::uint32_t single[3][4] = {};
    std::size_t warnings = 0;
    int phase = 0;
    for (std::size_t j = 0; j < length; ++j) {
        const unsigned char b = table[static_cast<unsigned char>(sequence[j])];
        if (b == BAD)
            ++warnings;
        else
            single[phase][b]++;
        phase = phase == 2 ? 0 : phase + 1;
    }
    SingleBaseValues(single, length, out);
    return warnings;
}

void XyzValue9CaseBlind(const char* sequence, std::size_t length, double* out) {
    std::uint32_t single[3][4] = {};
    int phase = 0;
    for (std::size_t j = 0; j < length; ++j) {
        // Only the four bases count here, in either case; the base filter is not applied.
        int b = -1;
        switch (sequence[j]) {
            case 'a': case 'A': b = 0; break;
            case 'g': case 'G': b = 1; break;
            case 'c': case 'C': b = 2; break;
            case 't': case 'T': b = 3; break;
            default: break;
        }
        if (b >= 0) single[phase][b]++;
        phase = phase == 2 ? 0 : phase + 1;
    }
    SingleBaseValues(single, length, out);
}

double CodingZoneScore(const double* features, const double* coefficients) {
    double sum = 0.0;
    for (int i = 0; i < XYZ9_VALUES; ++i) sum += coefficients[i] * features[i];
    return sum + coefficients[XYZ9_VALUES];
}

}  // namespace vaskel::scan
