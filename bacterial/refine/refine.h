// vaskel --refine: the stages after the seed selection, made consistent and
// calibrated. One SVM, trained on the seeds against the shadow ORFs and other
// readings of the seeds, scores every start of every candidate ORF; its
// decision value and the ORF's codon-pair sum become length-calibrated log
// odds of coding (fitted on windows of the seeds, then of the first gene set).
// The codon pairs of genes' first codons (against the in-frame bases just
// before their starts) and a start model (ribosome-binding motif, start-codon
// usage, bases around the start, the codons of the starts a gene passes over),
// learnt first from the seeds and then from each gene set until it settles,
// rank the starts of each ORF; dynamic programming picks one gene set under
// overlap limits. Failure is the result's RefineStatus, never an exception.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "seq/genome.h"
#include "bacterial/default/options.h"
#include "scan/orf.h"
#include "bacterial/refine/refine_model.h"
#include "refine/start_model.h"

namespace vaskel::bacterial {

// A model with its share in a blend (against the leading model's 1).
struct SharedModel {
    const RefineModel* model = nullptr;
    double share = 0.0;
};

enum class RefineStatus { Ok, TrainFailed, NoCandidate, NoGene };

struct RefineResult {
    RefineStatus status = RefineStatus::Ok;
    std::vector<GeneRecord> genes;  // sorted by start; score: the gene's total log odds
    StartModel startModel;          // the last one learnt
    RefineModel learnt;             // everything learnt, for --save-model (RefineGenes only)
};

// Everything after the seed selection: its seeds and shadow ORFs.
RefineResult RefineGenes(const Genome& genome, const VaskelSettings& settings,
                         const std::vector<GeneRecord>& seeds,
                         const std::array<std::vector<GeneRecord>, 5>& shadows);

// The genes of genome predicted with a model learnt before (saved, or
// shipped), no training: the last gene set of RefineGenes under the model's
// coding, calibration, codon pairs, start model and start evidence, so that a
// genome predicted with its own model gets the genes its training run found.
// With others, each ORF's coding odds are those of the mean of the odds
// ratios of model and others, in equal shares. The start terms are model's;
// with startOthers each start's weighed terms are the mean of those under the
// start models (and head codon pairs) of model (share 1) and startOthers, in
// their shares.
RefineResult PredictRefinedGenes(const Genome& genome, const VaskelSettings& settings, const RefineModel& model,
                                 const std::vector<const RefineModel*>& others = {},
                                 const std::vector<SharedModel>& startOthers = {});

}  // namespace vaskel::bacterial
