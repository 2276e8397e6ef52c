// Negative training samples: every seed shuffled by a fixed list of random
// position swaps and reverse-complemented, and the seeds' feature matrices.
// Only the reading of the random numbers fails: a RandomFileStatus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/orf.h"
#include "util/memory_reuse.h"

namespace vaskel::bacterial {

inline constexpr std::size_t RANDOM_PAIRS = 20000;

// A fraction from 0 to 1 of a sequence length, in extended precision, with
// two doubles whose sum is exactly that value.
struct RandomFraction {
    long double value = 0.0L;
    double high = 0.0;
    double low = 0.0;
};

// The fraction of value: high its nearest double, low the rest. Cannot fail.
RandomFraction MakeFraction(long double value);

// A pair of fractions that picks two positions to exchange.
struct RandomPair {
    RandomFraction first;
    RandomFraction second;
};

using RandomTable = std::vector<RandomPair>;

enum class RandomFileStatus { Ok, CannotOpen, Invalid };

// Fills table (count pairs) from "random.dat": the working directory's copy,
// else the one installed with the program (next to the executable, in the
// installation's share/vaskel, or in dataDir). A file with fewer numbers or
// one outside [0, 1] is Invalid.
RandomFileStatus RanNumGenerator(RandomTable& table, std::size_t count, const std::string& dataDir);

// Reads the pairs from one file's text.
RandomFileStatus ReadRandomNumbers(const std::string& text, RandomTable& table, std::size_t count);

// Rewrites a sequence of at least 6 bases into its negative form: the swaps
// of every pair, then the reverse complement.
void Shuffle(char* sequence, std::size_t length, const RandomTable& table);

// The swaps of Shuffle as a permutation, which depends on the length alone:
// after them, position i holds the base from position from[i].
std::vector<std::uint32_t> ShufflePermutation(std::size_t length, const RandomTable& table);

// Writes Shuffle's result for sequence into out (as many bases, not
// overlapping sequence) from the permutation of its length.
void ApplyShuffle(std::string_view sequence, const std::vector<std::uint32_t>& from, char* out);

// Row i of both matrices (765 values each) belongs to seed i.
struct SeedFeatureMatrices {
    UninitialisedVector<double> positive;  // features of the seeds
    UninitialisedVector<double> negative;  // features of their shuffled copies
};

// The seeds are shared by threads threads.
SeedFeatureMatrices BuildSeedMatrices(const std::vector<GeneRecord>& seeds, std::string_view watson,
                                      std::string_view crick, const RandomTable& table, int threads);

}  // namespace vaskel::bacterial
