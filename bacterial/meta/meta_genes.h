// vaskel --meta: the genes of every record on its own, with no training on
// the input: each record is read with the --refine model that fits it best,
// out of the shipped set (or a set from --model), on the refine engine. The
// records are shared among the threads; the genes come in input order,
// the same for every thread count. Nothing here prints or fails.
#pragma once

#include <string>
#include <vector>

#include "seq/genome.h"
#include "bacterial/default/options.h"
#include "scan/orf.h"
#include "bacterial/refine/refine_model.h"

namespace vaskel::bacterial {

// One record of the genome as a genome of its own (offset 0, its gaps, its GC).
Genome RecordGenome(const Genome& genome, std::size_t record);

struct MetaGenes {
    std::vector<GeneRecord> genes;    // in the genome's coordinates, sorted by start, numbered from 1
    std::vector<std::size_t> chosen;  // per record: the index of its model
};

// The genes of every record, each predicted with the model ChooseModel picks
// for it, its coding odds blended in equal shares with those of the model
// ChooseModel picks among the others (the runner-up), its starts ranked with
// those of StartPartners too; a record too short for any gene has none.
// models is not empty.
MetaGenes FindMetaGenes(const Genome& genome, const VaskelSettings& settings, const std::vector<RefineModel>& models);

// "Models chosen (records): NAME COUNT ...", the models by name.
std::string ModelsChosenLine(const MetaGenes& found, const std::vector<RefineModel>& models);

}  // namespace vaskel::bacterial
