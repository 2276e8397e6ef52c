// Phase-specific frequency features: the 9 single-base values and the 765
// values of single bases, pairs, triplets and quadruplets per codon phase.
// Cannot fail: a byte that is no base is counted and left out (see below).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vaskel::inline scan {

inline constexpr int XYZ9_VALUES = 9;

// The features' own base order, which their word indices follow: a 0, g 1,
// c 2, t 3 for the lower-case bases; FEATURE_NO_BASE for any other byte.
// (BaseIndex of strands.h orders a, c, g, t, for codon codes.)
inline constexpr unsigned char FEATURE_NO_BASE = 4;
constexpr unsigned char FeatureBaseIndex(char c) {
    switch (c) {
        case 'a': return 0;
        case 'g': return 1;
        case 'c': return 2;
        case 't': return 3;
        default: return FEATURE_NO_BASE;
    }
}
inline constexpr int XYZ189_VALUES = 765;

// Bytes that are not bases after the base filter (upper-case letters, which
// sequences from the genome reader never hold) are left out of the values.
// The functions below never print; they return the number of times they met
// one (once in the single-base pass, once per word holding it in the word
// passes), for a caller that reports them with the line ABNORMAL_BASE_WARNING.
inline constexpr const char* ABNORMAL_BASE_WARNING = "Warning : abnormal DNA base.";

// x0, y0, z0, x1, y1, z1, x2, y2, z2 of a sequence of at least 3 bases;
// returns the abnormal bases met.
std::size_t XyzValue9(const char* sequence, std::size_t length, double* out);

// XyzValue9 read case-blind, any byte that is no base counted for nothing and
// without a warning (the windows around start codons of vaskel_v).
void XyzValue9CaseBlind(const char* sequence, std::size_t length, double* out);

// Score of a coding-zone discriminant on the 9 single-base values: the
// weighted sum plus the constant, coefficients[9].
double CodingZoneScore(const double* features, const double* coefficients);

// The 765 values of a sequence of at least 6 bases; out[0..8] are XyzValue9's.
// Returns the abnormal bases met (as CountPhaseWords).
std::size_t XyzValue189(const char* sequence, std::size_t length, double* out);

// Word counts per codon phase, from which the 765 values are computed. Words
// are indexed by their base indices (a 0, g 1, c 2, t 3) read as base-4 digits.
struct PhaseWordCounts {
    std::uint32_t single[3][4];
    std::uint32_t pairs[3][16];
    std::uint32_t triplets[3][64];
    std::uint32_t quads[3][256];
};

// Counts the words of every phase that lie wholly inside the sequence;
// returns the abnormal bases met, in every pass.
std::size_t CountPhaseWords(const char* sequence, std::size_t length, PhaseWordCounts& counts);

// Removes the words that start at the first three bases, turning the counts of
// a sequence into those of the sequence without its first codon.
void DropFirstCodon(const char* sequence, std::size_t length, PhaseWordCounts& counts);

// The 765 values from the counts of a sequence of the given length.
void XyzFromCounts(const PhaseWordCounts& counts, std::size_t length, double* out);

// Piecemeal updates of the 765 values, for a sequence shortened codon by codon:
// DropFirstCodon as above that also writes to places the value indices (the
// first of three) of the word contexts whose counts it changed, at most
// MAX_DROPPED_CONTEXTS, and returns how many; the 9 single-base values and the
// three values of the context at one such place, as XyzFromCounts writes them.
inline constexpr int MAX_DROPPED_CONTEXTS = 9;
int DropFirstCodon(const char* sequence, std::size_t length, PhaseWordCounts& counts, int* places);
void SingleBaseXyz(const PhaseWordCounts& counts, std::size_t length, double* out);
void ContextXyz(const PhaseWordCounts& counts, int place, double* out);

}  // namespace vaskel::scan
