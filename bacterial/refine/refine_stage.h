// The --refine road after the genome is loaded: its records put in an order
// of their own (so that the input order does not matter), the long ORFs and
// seeds, the refined genes, then the same result table and files as the
// default road.
#pragma once

#include <string>

#include "seq/genome.h"
#include "bacterial/default/options.h"

// Bases below which a genome holds too few genes to learn the refined models.
inline constexpr std::uint64_t REFINE_MIN_BASES = 100000;

// True when the genome is large enough for --refine; else prints that the
// default stages are used instead.
bool RefineApplies(const Genome& genome);

// Runs the refined stages and writes every output; the run's exit status.
int RunRefined(const Genome& genome, const VaskelSettings& settings, const std::string& genomeFile,
               const std::string& outputFile);
