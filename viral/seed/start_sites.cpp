#include "viral/seed/start_sites.h"

#include "scan/phase_features.h"

#include <cmath>

#include "viral/seed/VASKEL_V.h"
#include "scan/curve.h"

namespace vaskel::viral {

namespace {

// Index of the codon at p in a list of codons, or -1.
int CodonIndex(const char* p, const std::vector<std::string>& codons) {
    for (std::size_t i = 0; i < codons.size(); ++i)
        if (codons[i].size() == 3 && codons[i].compare(0, 3, p, 3) == 0) return int(i);
    return -1;
}

// The coding score of the 90 bases at offset first of the string.
double WindowCodingScore(const char* strand, long long first) {
    double variables[9] = {};
    XyzValue9CaseBlind(strand + first, CODING_WINDOW, variables);
    return CodingZoneScore(variables, CODING_ZONE_WEIGHTS);
}

// Features of the candidate codon at 0-based offset q of a string of n bases.
void MeasureCandidate(const char* strand, long long n, long long q, GeneStartType& candidate) {
    if (!(q - Z_UP < 1 || q + Z_DOWN > n - 1)) {
        int walk[Z_UP + Z_DOWN + 1];
        Vaskel(strand + q, -Z_UP, Z_DOWN, walk, 'z', 0);
        candidate.zSlope = LineFit(walk, Z_UP + Z_DOWN + 1);
    }
    if (!(q - XY_UP < 1 || q - XY_UP2 > n - 1)) {
        int walk[XY_UP - XY_UP2 + 1];
        Vaskel(strand + q, -XY_UP, -XY_UP2, walk, 'x', 0);
        candidate.xSlope = LineFit(walk, XY_UP - XY_UP2 + 1);
        Vaskel(strand + q, -XY_UP, -XY_UP2, walk, 'y', 0);
        candidate.ySlope = LineFit(walk, XY_UP - XY_UP2 + 1);
    }
    // Both coding windows must lie wholly inside the string; otherwise no contrast.
    if (q - CODING_WINDOW >= 0 && q + CODING_WINDOW - 1 <= n - 1) {
        const double down = WindowCodingScore(strand, q);
        const double up = WindowCodingScore(strand, q - CODING_WINDOW);
        candidate.codingContrast = -(up * down);
    }
}

}  // namespace

std::vector<GeneStartType> FindPossibleStart(std::string_view strand, std::uint32_t from,
                                             std::uint32_t to, const CodonSet& codons) {
    std::vector<GeneStartType> candidates;
    const long long n = static_cast<long long>(strand.size());
    const long long span = static_cast<long long>(to) - from + 1;
    for (long long r = 0; double(r) <= START_SEARCH_SHARE * double(span); r += 3) {
        if (candidates.size() >= std::size_t(NUM_START_MAX)) break;
        const long long q = static_cast<long long>(from) + r - 1;
        if (q < 0 || q + 3 > n) break;
        const char* codon = strand.data() + q;
        if (CodonIndex(codon, codons.stops) >= 0) break;
        int c = CodonIndex(codon, codons.starts);
        if (c < 0) continue;
        // The prior belongs to the codon (ATG, GTG, TTG), whichever of them the table allows.
        for (int k = 0; k < int(START_CODONS.size()); ++k)
            if (std::string_view(START_CODONS[k]).compare(0, 3, codon, 3) == 0) c = k;
        GeneStartType candidate;
        candidate.start = static_cast<std::uint32_t>(q + 1);
        candidate.end = to;
        candidate.distance = static_cast<std::uint32_t>(r);
        candidate.span = static_cast<std::uint32_t>(span);
        candidate.codonPrior = START_CODON_PROBABILITY[c];
        MeasureCandidate(strand.data(), n, q, candidate);
        candidates.push_back(candidate);
    }
    return candidates;
}

std::uint32_t PredictRealStart(const std::vector<GeneStartType>& candidates) {
    const double* w = START_SITE_WEIGHTS;
    std::uint32_t best = candidates.empty() ? 0 : candidates[0].start;
    double bestScore = 0.0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const GeneStartType& s = candidates[i];
        const double features[6] = {s.zSlope,     s.xSlope,         s.ySlope,
                                    s.codonPrior, s.codingContrast,
                                    std::exp(-double(s.distance) / double(s.span))};
        double score = 0.0;
        for (int k = 0; k < 6; ++k) score += features[k] * w[k];
        if (i == 0 || score > bestScore) {
            bestScore = score;
            best = s.start;
        }
    }
    return best;
}

void RelocateStarts(std::vector<GeneRecord>& genes, const Genome& genome, const CodonSet& codons) {
    const long long n = static_cast<long long>(genome.watson.size());
    for (GeneRecord& gene : genes) {
        if (gene.open5) continue;  // its start lies beyond the record or gap
        const bool direct = gene.strand == 'd';
        const long long from = direct ? gene.start : n - gene.end + 1;
        const long long to = direct ? gene.end : n - gene.start + 1;
        const auto candidates = FindPossibleStart(direct ? genome.watson : genome.crick,
                                                  static_cast<std::uint32_t>(from),
                                                  static_cast<std::uint32_t>(to), codons);
        if (candidates.empty()) continue;  // the scanner's own start codon is always one
        const long long p = PredictRealStart(candidates);
        if (direct)
            gene.start = static_cast<std::uint64_t>(p);
        else
            gene.end = static_cast<std::uint64_t>(n - p + 1);
    }
}

}  // namespace vaskel::viral
