/*
 * Scans one strand string for open reading frames. The start and stop sets become a 64-entry
 * table, then each frame is walked codon by codon from a start to the next in-frame stop, and hits
 * are stored in Watson coordinates. Only lower-case bases match, so a codon holding another letter
 * is neither start nor stop.
 */
#include "orf.h"

#include <array>

namespace {

enum CodonKind : unsigned char { OTHER = 0, START = 1, STOP = 2 };

// Base digit of a lower-case base, or -1 for any other character.
int BaseDigit(char c) {
    switch (c) {
        case 'a': return 0;
        case 'c': return 1;
        case 'g': return 2;
        case 't': return 3;
        default: return -1;
    }
}

// Reads the codon as a base-4 number, first base highest: atg gives 0*16 + 3*4 + 2 = 14. Three
// characters must be readable at p.
int CodonCode(const char* p) {
    int a = BaseDigit(p[0]), b = BaseDigit(p[1]), c = BaseDigit(p[2]);
    if (a < 0 || b < 0 || c < 0) return -1;
    return a * 16 + b * 4 + c;
}

// Kind of each of the 64 codons; codon sets with other letters add nothing.
std::array<CodonKind, 64> CodonKinds(const CodonSet& codons) {
    std::array<CodonKind, 64> kinds{};
    for (const auto& s : codons.starts)
        if (s.size() == 3 && CodonCode(s.data()) >= 0) kinds[CodonCode(s.data())] = START;
    // Stops are written last, so a codon listed in both sets counts as a stop.
    for (const auto& s : codons.stops)
        if (s.size() == 3 && CodonCode(s.data()) >= 0) kinds[CodonCode(s.data())] = STOP;
    return kinds;
}

}  // namespace

std::vector<SeedOrfNode> FindOrfWatson(std::string_view s, char strandLetter,
                                       std::uint64_t minLength, const CodonSet& codons) {
    const auto kinds = CodonKinds(codons);
    const std::uint64_t n = s.size();
    auto kindAt = [&](std::uint64_t p) {
        int code = CodonCode(s.data() + p);
        return code < 0 ? OTHER : kinds[code];
    };
    std::vector<SeedOrfNode> orfs;
    for (std::uint32_t k = 0; k < 3; ++k) {
        std::uint64_t p = k;
        while (p + 3 <= n) {
            if (kindAt(p) != START) {
                p += 3;
                continue;
            }
            std::uint64_t q = p + 3;
            while (q + 3 <= n && kindAt(q) != STOP) q += 3;
            if (q + 3 > n) break;  // no stop codon: no later start of this frame has one either
            if (q + 3 - p >= minLength) {
                SeedOrfNode node;
                node.strand = strandLetter;
                node.frame = k;
                if (strandLetter == 'd') {
                    node.start = p + 1;
                    node.end = q + 3;
                } else {
                    // Position i of the scanned string is Watson position n + 1 - i, and the ends
                    // swap: with n = 100, p = 9 and q = 30, scanned 10..33 becomes 68..91.
                    node.start = n + 1 - (q + 3);
                    node.end = n + 1 - (p + 1);
                }
                orfs.push_back(node);
            }
            // Later starts before this stop are passed over, even when the ORF was too short to
            // keep.
            p = q + 3;
        }
    }
    return orfs;
}
