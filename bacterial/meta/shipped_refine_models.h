// The --refine models that vaskel --meta ships: each learnt by vaskel
// --refine's own unsupervised training from one genome's sequence (never from
// gene tables; the genomes of ../shared/data and those of a Debian package,
// tools/debian_genomes.sh) or from those of ../shared/data pooled, written by
// tools/make_meta_models.cpp into
// shipped_refine_model_text.cpp as the text of a model-set file. Only a broken
// build fails (std::logic_error).
#pragma once

#include <vector>

#include "bacterial/refine/refine_model.h"

namespace vaskel::bacterial {

// The text of the shipped model-set file (generated).
extern const char SHIPPED_REFINE_MODELS_TEXT[];

// The shipped models, read once from that text, in order of GC. Throws
// std::logic_error when the text does not read (a broken build).
const std::vector<RefineModel>& ShippedRefineModels();

}  // namespace vaskel::bacterial
