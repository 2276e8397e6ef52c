// vaskel_v --refine: the genes of each record from models learnt from the
// record itself (coding hexamers, start codons, ribosome-binding motif) and a
// gene-set dynamic programme, or from a shipped model for a short record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VASKEL_V.h"
#include "genome.h"
#include "orf.h"
#include "phage_model.h"
#include "phage_starts.h"

// Fewest bases of a record for it to train its own models; a shorter one takes a shipped model.
inline constexpr std::uint64_t OWN_TRAINING_MIN_BASES = 20000;
// ORFs of at least this many bases train the first coding model.
inline constexpr std::uint64_t FIRST_TRAINING_MIN_LENGTH = 300;
// Rounds of gene set and re-training after the first gene set.
inline constexpr int REFINE_ROUNDS = 2;

// The models one record is predicted with.
struct PhageModel {
    CodingModel coding;
    StartModel starts;
};

// What --refine did with one record.
struct RecordRefinement {
    std::string source;   // "own" or the shipped model's name
    std::string motif;    // the motif consensus, "" without one
    std::size_t genes = 0;
};

// The codons --refine reads: ATG, GTG and TTG starts, the stops of the settings' code.
CodonSet RefineCodonSet(const RunSettings& settings);

// The genes of the genome, sorted by start, in the coordinates of GeneRecord
// (score and vz[0]: the gene's score); one entry per record in report.
std::vector<GeneRecord> RefineGenes(const Genome& genome, const RunSettings& settings,
                                    std::vector<RecordRefinement>& report);

// The --refine stage of the driver: RefineGenes, then one line per record on
// what it learnt. The genes; none when the genome has none.
std::vector<GeneRecord> RefineStage(const Genome& genome, const RunSettings& settings);
