// vaskel --meta: the genes of every record on its own, with no training on
// the input: each record is read with the --refine model that fits it best,
// out of the shipped set (or a set from --model), on the refine engine. The
// records are shared among the threads; the genes come in input order,
// the same for every thread count.
#pragma once

#include <string>
#include <vector>

#include "genome.h"
#include "options.h"
#include "orf.h"
#include "refine_model.h"

// One record of the genome as a genome of its own (offset 0, its gaps, its GC).
Genome RecordGenome(const Genome& genome, std::size_t record);

struct MetaGenes {
    std::vector<GeneRecord> genes;    // in the genome's coordinates, sorted by start, numbered from 1
    std::vector<std::size_t> chosen;  // per record: the index of its model
};

// The genes of every record, each predicted with the model ChooseModel picks
// for it; a record too short for any gene has none.
MetaGenes FindMetaGenes(const Genome& genome, const VaskelSettings& settings, const std::vector<RefineModel>& models);

// The --meta road after the genome is loaded: the genes and every output;
// the run's exit status (0 also when no record holds a gene, after a note).
int RunMeta(const Genome& genome, const VaskelSettings& settings, const std::vector<RefineModel>& models,
            const std::string& genomeFile, const std::string& outputFile);
