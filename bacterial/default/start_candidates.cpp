#include "bacterial/default/start_candidates.h"

#include <cstring>
#include <utility>

#include "scan/phase_features.h"
#include "bacterial/default/start_constants.h"

namespace vaskel::bacterial {

namespace {

bool IsBase(char c) { return c == 'a' || c == 'c' || c == 'g' || c == 't'; }

// True when the three bases at p are the codon; an entry that is not three
// bases matches nothing.
bool CodonIs(const char* p, const std::string& codon) {
    if (codon.size() != 3 || !IsBase(codon[0]) || !IsBase(codon[1]) || !IsBase(codon[2])) return false;
    return std::memcmp(p, codon.data(), 3) == 0;
}

bool IsStop(const char* p, const CodonSet& codons) {
    for (const auto& stop : codons.stops)
        if (CodonIs(p, stop)) return true;
    return false;
}

// Index of the start codon at p in the codon set, or -1; a codon of
// START_CODON_NAMES gets its index there (its prior), whichever of them the
// table allows.
int StartIndex(const char* p, const CodonSet& codons) {
    for (std::size_t k = 0; k < codons.starts.size(); ++k)
        if (CodonIs(p, codons.starts[k])) {
            for (std::size_t n = 0; n < START_CODON_NAMES.size(); ++n)
                if (std::memcmp(p, START_CODON_NAMES[n], 3) == 0) return int(n);
            return int(k);
        }
    return -1;
}

double CodonPrior(int startIndex) {
    if (startIndex < 0 || std::size_t(startIndex) >= START_CODON.size()) return OTHER_CODON_PRIOR;
    return START_CODON[startIndex];
}

bool IsStartCodonAt(std::string_view s, std::uint64_t position) {
    if (position < 1 || position + 2 > s.size()) return false;
    for (const char* codon : START_CODON_NAMES)
        if (std::memcmp(s.data() + position - 1, codon, 3) == 0) return true;
    return false;
}

// Coding score of the length bases from offset begin; 0 when too short to score.
double ZoneScore(std::string_view s, std::uint64_t begin, std::uint64_t length, const double* coefficients) {
    if (length < 3) return 0.0;
    double features[XYZ9_VALUES];
    XyzValue9(s.data() + begin, length, features);
    return CodingZoneScore(features, coefficients);
}

// -(coding score of the zone before the candidate) x (coding score of the zone from it).
double CodingContrast(std::string_view s, std::uint64_t start, const double* coefficients) {
    const std::uint64_t g = s.size() + 1 - start;
    const std::uint64_t downLength = g < CODING_ZONE_LENGTH ? g - g % 3 : CODING_ZONE_LENGTH;
    const double down = ZoneScore(s, start - 1, downLength, coefficients);
    const std::uint64_t u = start - 1;
    const double up = u >= CODING_ZONE_LENGTH
                          ? ZoneScore(s, u - CODING_ZONE_LENGTH, CODING_ZONE_LENGTH, coefficients)
                          : ZoneScore(s, u % 3, u - u % 3, coefficients);
    return -up * down;
}

OrfStartType Candidate(std::uint64_t start, std::uint64_t end, double prior) {
    OrfStartType c;
    c.start = start;
    c.end = end;
    c.codonPrior = prior;
    return c;
}

// Moves the eligible genes to the front: each excluded gene changes places with
// the last eligible gene behind it.
void CompactEligible(std::vector<GeneType>& genes) {
    std::size_t tail = genes.size();  // genes from tail on are all excluded
    for (std::size_t i = 0; i < genes.size(); ++i) {
        if (genes[i].activeIndex != 0) continue;
        std::size_t j = tail;
        while (j > i + 1 && genes[j - 1].activeIndex == 0) --j;
        if (j <= i + 1) return;
        std::swap(genes[i], genes[j - 1]);
        tail = j - 1;
    }
}

}  // namespace

std::uint64_t StrandStart(const GeneType& gene, std::uint64_t genomeLength) {
    return gene.strand == 'd' ? gene.start : genomeLength + 1 - gene.end;
}

std::uint64_t StrandEnd(const GeneType& gene, std::uint64_t genomeLength) {
    return gene.strand == 'd' ? gene.end : genomeLength + 1 - gene.start;
}

std::string_view StrandString(const GeneType& gene, std::string_view watson, std::string_view crick) {
    return gene.strand == 'd' ? watson : crick;
}

std::size_t CheckSpecial(std::string_view watson, std::string_view crick, std::vector<GeneType>& genes,
                         const std::array<int, 3>& checks, std::array<std::uint64_t, 3>& excluded) {
    excluded = {0, 0, 0};
    const std::int64_t length = std::int64_t(watson.size());
    for (GeneType& gene : genes) {
        if (gene.activeIndex == 0) continue;
        const std::int64_t b = std::int64_t(StrandStart(gene, watson.size()));
        const std::int64_t a = std::int64_t(StrandEnd(gene, watson.size()));
        int failed = -1;
        if (checks[0] > 0 && !IsStartCodonAt(StrandString(gene, watson, crick), std::uint64_t(b)))
            failed = 0;
        else if (checks[1] > 0 && (b <= STRAND_START_MARGIN || a > length - STRAND_END_MARGIN))
            failed = 1;
        // Keeps a - b from 500 to 798, i.e. genes of 501 to 799 bases.
        else if (checks[2] > 0 &&
                 (a - b < TRAINING_SPAN_MIN || a - b - TRAINING_SPAN_MIN > TRAINING_SPAN_RANGE))
            failed = 2;
        if (failed < 0) continue;
        gene.activeIndex = 0;
        ++excluded[failed];
    }
    CompactEligible(genes);
    std::size_t eligible = 0;
    for (const GeneType& gene : genes) eligible += gene.activeIndex != 0;
    return eligible;
}

StartList FindStart(std::string_view sequence, std::uint64_t realStart, std::uint64_t end, double ratio,
                    unsigned maxCandidates, const CodonSet& codons, const double* codingCoefficients,
                    std::uint64_t lowestStart) {
    const char* s = sequence.data();
    const std::uint64_t length = sequence.size();
    StartList list;
    const bool ownCodonInside = realStart >= 1 && realStart + 2 <= length;
    const int ownIndex = ownCodonInside ? StartIndex(s + realStart - 1, codons) : -1;
    list.push_back(Candidate(realStart, end, CodonPrior(ownIndex)));
    std::uint64_t m = realStart;
    // Upstream in frame, codons from strand position 4 on, until a stop codon.
    for (std::int64_t p = std::int64_t(realStart) - 4; p > 2 && std::uint64_t(p) + 1 >= lowestStart; p -= 3) {
        if (IsStop(s + p, codons)) break;
        const int k = StartIndex(s + p, codons);
        if (k < 0) continue;
        m = std::uint64_t(p) + 1;
        list.push_back(Candidate(m, end, CodonPrior(k)));
    }
    const double limit = double(m - 1) + double(end + 1 - m) * ratio - 2 - 1;
    for (std::uint64_t p = realStart + 2; p + 3 <= length; p += 3) {
        if (double(p) > limit || list.size() >= maxCandidates || IsStop(s + p, codons)) break;
        const int k = StartIndex(s + p, codons);
        if (k >= 0) list.push_back(Candidate(p + 1, end, CodonPrior(k)));
    }
    for (OrfStartType& c : list) {
        c.distance = c.start - m;
        c.span = end - m + 1;
        c.codingContrast = CodingContrast(sequence, c.start, codingCoefficients);
    }
    return list;
}

}  // namespace vaskel::bacterial
