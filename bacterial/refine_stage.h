// The --refine road after the seed selection: the refined genes, then the
// same result table and files as the default road.
#pragma once

#include <string>

#include "genome.h"
#include "options.h"
#include "seed_selection.h"

// Runs the refined stages and writes every output; the run's exit status.
int RunRefined(const Genome& genome, const VaskelSettings& settings, const SeedSelection& selection,
               const std::string& genomeFile, const std::string& outputFile);
