// vaskel --refine: the stages after the seed selection, made consistent and
// calibrated. One SVM trained on the seeds against the shadow ORFs and the
// seeds' other five readings scores every candidate; its decision values and
// codon-pair sums become length-calibrated log odds of coding; a codon-pair model and a start model (ribosome-binding motif, start-codon
// usage, bases around the start), all learnt from the genome, score each
// start of each ORF; dynamic programming picks one gene set under overlap
// limits, and the start model is learnt again from that set before the last pick.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "genome.h"
#include "options.h"
#include "orf.h"
#include "start_model.h"

enum class RefineStatus { Ok, TrainFailed, NoCandidate, NoGene };

struct RefineResult {
    RefineStatus status = RefineStatus::Ok;
    std::vector<GeneRecord> genes;  // sorted by start; score: the gene's total log odds
    StartModel startModel;          // the last one learnt
};

// Everything after the seed selection: its seeds and shadow ORFs.
RefineResult RefineGenes(const Genome& genome, const VaskelSettings& settings,
                         const std::vector<GeneRecord>& seeds,
                         const std::array<std::vector<GeneRecord>, 5>& shadows);
