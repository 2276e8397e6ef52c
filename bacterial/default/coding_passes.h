// The coding-potential passes: the first SVM training, the candidate ORFs and
// their classification, five re-training passes against shadow ORFs, and the
// putative genes with coding scores from 0 to 1. Failure is a null model
// (TrainStep) or a PassStatus; the rest cannot fail.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "io/console.h"
#include "seq/genome.h"
#include "bacterial/default/best_start_score.h"
#include "bacterial/default/negative_samples.h"
#include "bacterial/default/options.h"
#include "scan/orf.h"
#include "bacterial/default/strand_scan.h"
#include "bacterial/svm/svm.h"

namespace vaskel::bacterial {

// GC fraction from which candidates are scored by their best start codon.
inline constexpr double HIGH_GC = 0.51;

// Scales a training matrix (rows of SVM_ROW) into ranges and trains on it,
// retraining without removing inconsistent examples when the first model's
// final precision is suspiciously small. No model when training failed. The
// model does not depend on the number of threads.
std::unique_ptr<SvmModel> TrainStep(UninitialisedVector<double>& matrix, ScalingRanges& ranges, int threads);

// The first training matrix: the seeds (+1), then their shuffled copies (-1),
// the rows copied on up to threads threads.
UninitialisedVector<double> FirstTrainingMatrix(const SeedFeatureMatrices& seeds, int threads = 1);

// Candidate ORFs of both strands from the scan length on, sorted by start;
// with --partial also those that run off a record end or up to a gap.
OrfScan ScanCandidates(const Genome& genome, const VaskelSettings& settings);

// Number of candidates of at least geneMinLen bases.
std::size_t CountLongCandidates(const std::vector<GeneRecord>& candidates, std::uint64_t geneMinLen);

// Scores of the candidates by the first model: whole ORFs below HIGH_GC, the
// best start codon (moving starts) from it. Prints the progress lines.
std::vector<double> FirstClassification(std::string_view watson, std::string_view crick, double gc,
                                        std::vector<GeneRecord>& candidates, const SvmModel& model,
                                        const ScalingRanges& ranges, const VaskelSettings& settings,
                                        ConsoleLog& log);

// The records with a score of at least 0, the score stored in each.
std::vector<GeneRecord> PutativeGenes(const std::vector<GeneRecord>& candidates,
                                       const std::vector<double>& scores);

enum class PassStatus { Ok, TrainFailed, NoGene };

// Number of re-training passes, one per shadow ORF set.
inline constexpr std::size_t PASS_MODELS = 5;

// A trained model with the feature ranges its rows are scaled by.
struct ScaledModel {
    SvmModel svm;
    ScalingRanges ranges;
};

// The five re-training passes; genes are replaced by each pass's survivors.
// learnt, when given, receives the five passes' models in order.
PassStatus RetrainingPasses(std::string_view watson, std::string_view crick,
                            const UninitialisedVector<double>& seedFeatures,
                            std::array<std::vector<GeneRecord>, 5>& shadows,
                            std::vector<GeneRecord>& genes, const VaskelSettings& settings, ConsoleLog& log,
                            std::vector<ScaledModel>* learnt = nullptr);

// The passes with models trained before (PASS_MODELS of them): only the
// re-scoring, with the same survivors' rule; never TrainFailed.
PassStatus AppliedPasses(std::string_view watson, std::string_view crick,
                         std::span<const ScaledModel> passes, std::vector<GeneRecord>& genes,
                         const VaskelSettings& settings, ConsoleLog& log);

// Rescales the score fields to 0..1.
void RescaleScores(std::vector<GeneRecord>& genes);

}  // namespace vaskel::bacterial
