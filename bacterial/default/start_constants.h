// Constants of start codon relocation: codon priors, candidate limits, margins,
// upstream windows. Constants only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "scan/orf.h"

namespace vaskel::bacterial {

// Start codons in the order of their priors.
inline constexpr std::array<const char*, 3> START_CODON_NAMES = START_CODONS;
inline constexpr std::array<double, 3> START_CODON = {0.78, 0.14, 0.07};
inline constexpr double OTHER_CODON_PRIOR = 0.01;

// Downstream candidates lie within this share of the gene, counted from its most upstream start.
inline constexpr double DOWNSTREAM_RATIO = 0.7;
inline constexpr unsigned MAX_START_CANDIDATES = 11;

// Bases on either side of a candidate whose coding scores make its coding contrast.
inline constexpr std::uint64_t CODING_ZONE_LENGTH = 90;

// The z walk runs from 36 bases before the candidate's first base to 20 after it.
inline constexpr int Z_WINDOW_FIRST = -36;
inline constexpr int Z_WINDOW_LAST = 20;

// A gene is too near its strand's ends when its strand start is at most 100 or
// its strand end lies within the last 99 bases.
inline constexpr std::int64_t STRAND_START_MARGIN = 100;
inline constexpr std::int64_t STRAND_END_MARGIN = 99;

// With more than 400 seeds only seeds of 501 to 799 bases (end - start from 500 to 798) train.
inline constexpr std::size_t LENGTH_CHECK_SEEDS = 400;
inline constexpr std::int64_t TRAINING_SPAN_MIN = 500;
inline constexpr std::int64_t TRAINING_SPAN_RANGE = 298;

// An upstream window, offsets from the candidate's first base, both inclusive.
struct UpstreamWindow {
    int first;
    int last;
};

// The N windows inside [farthest, nearest] of minLength bases and up, by increasing
// length and, within one length, from the nearest window to the farthest.
template <std::size_t N>
constexpr std::array<UpstreamWindow, N> UpstreamWindows(int farthest, int nearest, int minLength) {
    std::array<UpstreamWindow, N> windows{};
    std::size_t count = 0;
    for (int length = minLength; count < N; ++length)
        for (int last = nearest; last - length + 1 >= farthest && count < N; --last)
            windows[count++] = UpstreamWindow{last - length + 1, last};
    return windows;
}

// First training pass: windows of 7 and 8 bases inside [-15, -7].
inline constexpr auto PASS1_WINDOWS = UpstreamWindows<5>(-15, -7, 7);
// Second training pass: windows of 6 to 13 bases inside [-15, -3].
inline constexpr auto PASS2_WINDOWS = UpstreamWindows<36>(-15, -3, 6);

static_assert(PASS1_WINDOWS[0].first == -13 && PASS1_WINDOWS[0].last == -7);
static_assert(PASS1_WINDOWS[2].first == -15 && PASS1_WINDOWS[2].last == -9);
static_assert(PASS1_WINDOWS[3].first == -14 && PASS1_WINDOWS[3].last == -7);
static_assert(PASS1_WINDOWS[4].first == -15 && PASS1_WINDOWS[4].last == -8);
static_assert(PASS2_WINDOWS[0].first == -8 && PASS2_WINDOWS[0].last == -3);
static_assert(PASS2_WINDOWS[7].first == -15 && PASS2_WINDOWS[7].last == -10);
static_assert(PASS2_WINDOWS[35].first == -15 && PASS2_WINDOWS[35].last == -3);

}  // namespace vaskel::bacterial
