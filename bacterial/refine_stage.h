// The --refine road after the genome is loaded: its records put in an order
// of their own (so that the input order does not matter), the long ORFs and
// seeds, the refined genes, then the same result table and files as the
// default road.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "genome.h"
#include "options.h"
#include "orf.h"
#include "refine_model.h"

// Bases below which a genome holds too few genes to learn the refined models.
inline constexpr std::uint64_t REFINE_MIN_BASES = 100000;

// True when the genome is large enough for --refine; else prints that the
// default stages are used instead.
bool RefineApplies(const Genome& genome);

// Runs the refined stages and writes every output (with --save-model also
// what they learnt); the run's exit status.
int RunRefined(const Genome& genome, const VaskelSettings& settings, const std::string& genomeFile,
               const std::string& outputFile);

// --refine --model: the genes predicted with a model learnt before, no
// training, and every output; the run's exit status.
int RunRefinedWithModel(const Genome& genome, const VaskelSettings& settings, const RefineModel& model,
                        const std::string& genomeFile, const std::string& outputFile);

// The result table and the files the options ask for, of genes in the
// input genome's coordinates, with the picture's training lines; the status.
int WriteRefinedOutputs(const Genome& genome, const std::vector<GeneRecord>& genes, const VaskelSettings& settings,
                        const std::string& genomeFile, const std::string& outputFile,
                        std::vector<std::pair<std::string, std::string>> trainingSummary);
