// Negative training samples: every seed shuffled by a fixed list of random
// position swaps and reverse-complemented, and the seeds' feature matrices.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orf.h"

inline constexpr std::size_t RANDOM_PAIRS = 20000;

// Pairs of fractions from 0 to 1 that pick the positions to exchange.
using RandomTable = std::vector<std::pair<long double, long double>>;

enum class RandomFileStatus { Ok, CannotOpen, Invalid };

// Fills table (count pairs) from "random.dat": the working directory's copy,
// else the one installed with the program (next to the executable, or in
// dataDir). A file with fewer numbers or one outside [0, 1] is Invalid.
RandomFileStatus RanNumGenerator(RandomTable& table, std::size_t count, const std::string& dataDir);

// Reads the pairs from one file's text.
RandomFileStatus ReadRandomNumbers(const std::string& text, RandomTable& table, std::size_t count);

// Rewrites a sequence of at least 6 bases into its negative form: the swaps
// of every pair, then the reverse complement.
void Shuffle(char* sequence, std::size_t length, const RandomTable& table);

// Row i of both matrices (765 values each) belongs to seed i.
struct SeedFeatureMatrices {
    std::vector<double> positive;  // features of the seeds
    std::vector<double> negative;  // features of their shuffled copies
};

SeedFeatureMatrices BuildSeedMatrices(const std::vector<SeedOrfType>& seeds, std::string_view watson,
                                      std::string_view crick, const RandomTable& table);
