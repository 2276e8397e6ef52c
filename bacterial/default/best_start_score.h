// Scoring an ORF by the best of its first in-frame start codons, moving its
// start to the start codon at which the scan ended. Cannot fail.
#pragma once

#include <string_view>
#include <vector>

#include "io/console.h"
#include "scan/orf.h"
#include "bacterial/svm/svm.h"

namespace vaskel::bacterial {

// Feature ranges of the most recent training, SVM_ROW doubles each.
struct ScalingRanges {
    std::vector<double> min = std::vector<double>(SVM_ROW, 0.0);
    std::vector<double> max = std::vector<double>(SVM_ROW, 0.0);
};

// Offset past which no start codon of an ORF of length bases is scored.
long ScanLimit(std::uint64_t length);

// Scores every ORF in place (scores: one per ORF) and moves ORF starts, as
// the coding-potential passes need. startCodons are the codons tried; the
// ORFs are shared by threads threads.
void ScoreAllFromBestStart(std::string_view watson, std::string_view crick, std::vector<GeneRecord>& orfs,
                           const SvmModel& model, const ScalingRanges& ranges,
                           const std::vector<std::string>& startCodons, std::vector<double>& scores,
                           int threads);

// ScoreAllFromBestStart with its progress lines: one at 3/8 and one at 7/8
// of the ORFs (a single one when these are the same ORF).
void ScoreFromBestStart(std::string_view watson, std::string_view crick, std::vector<GeneRecord>& orfs,
                    const SvmModel& model, const ScalingRanges& ranges,
                    const std::vector<std::string>& startCodons, std::vector<double>& scores,
                    int threads, ConsoleLog& log);

}  // namespace vaskel::bacterial
