// Calibrated coding scores: the SVM decision value of an ORF turned into the
// log odds that it is coding, depending on its length. A logistic curve per
// length class is fitted on the genome's own windows (pieces of seed genes
// against pieces of shadow ORFs, cut to the class length), and a prior per
// class is fitted on the genome's candidate ORFs as a two-part mixture.
// Cannot fail: without samples a curve or ratio stays 0 (FitLogistic: false).
#pragma once

#include <vector>

namespace vaskel::bacterial {

// Windows are cut to these lengths (bases); others are interpolated in log length.
inline constexpr double CALIBRATION_LENGTHS[] = {90, 120, 180, 270, 400, 600, 900, 1350};
inline constexpr int CALIBRATION_CLASSES = 8;

// One window or ORF: its SVM decision value and its codon-pair sum.
struct CalibrationSample {
    double decision = 0.0;
    double pairs = 0.0;
    bool coding = false;
};

struct LengthCalibration {
    double intercept[CALIBRATION_CLASSES] = {};
    double slope[CALIBRATION_CLASSES] = {};       // never below 0: monotone in the decision value
    double pairSlope[CALIBRATION_CLASSES] = {};   // never below 0: monotone in the codon-pair sum
    double priorLogOdds[CALIBRATION_CLASSES] = {};  // log odds of coding among candidates
};

// Logistic fit of coding on both values: log odds = intercept + slope x decision
// + pairSlope x pairs. Returns false (and zeros) when a class is missing.
struct LogisticFit {
    double intercept = 0.0, slope = 0.0, pairSlope = 0.0;
};
// False, fit all zeros, unless the samples hold both coding and other ones.
bool FitLogistic(const std::vector<CalibrationSample>& samples, LogisticFit& fit);

// Fits every class's curve on its samples (one vector per class), the classes
// on up to threads threads.
LengthCalibration FitCalibration(const std::vector<std::vector<CalibrationSample>>& byClass, int threads = 1);
// The curves of the classes' fits: each class its own where fitted, else the
// curve of the nearest shorter class fitted (0 below the first one).
LengthCalibration CurvesOfFits(const std::vector<LogisticFit>& fits, const std::vector<char>& fitted);

struct ScoredLength {
    double length = 0.0;
    double decision = 0.0;
    double pairs = 0.0;
};

// The prior of each class: the share of coding ORFs among the candidates
// whose likelihood ratios the curves give, by expectation maximisation (the
// candidates' ratios on up to threads threads).
void FitPriors(LengthCalibration& calibration, const std::vector<ScoredLength>& candidates, int threads = 1);

// Likelihood log ratio (no prior) and the posterior log odds (prior included).
double CodingLogRatio(const LengthCalibration& c, double length, double decision, double pairs);
double CodingLogOdds(const LengthCalibration& c, double length, double decision, double pairs);

// Another piece of evidence about an ORF (such as the score of its best start)
// turned into a log likelihood ratio of coding, learnt from the candidates
// themselves: each counts for the coding side by its posterior share of coding
// and for the other side by the rest, values are pooled in bins of
// EVIDENCE_BIN_WIDTH, and the binned ratios are made monotone (a higher value
// never means less coding) by pooling adjacent violators.
inline constexpr double EVIDENCE_BIN_WIDTH = 1.0;
inline constexpr int MAX_EVIDENCE_BINS = 32;

struct EvidenceSample {
    double value = 0.0;
    double codingShare = 0.0;  // posterior probability that the ORF is coding
};

struct EvidenceRatio {
    double lowest = 0.0;          // the lower edge of the first bin
    std::vector<double> logRatio;  // per bin, non-decreasing; empty: no evidence (0)
};

// The ratio of the samples (no bins without samples), and the log ratio of
// a value (its bin's; the outer bins take values beyond; 0 without bins).
EvidenceRatio FitEvidenceRatio(const std::vector<EvidenceSample>& samples);
double EvidenceLogRatio(const EvidenceRatio& ratio, double value);

// The log odds that a gene whose ORF runs to an open 5' end, edgeLength bases
// from its stop, begins beyond that end rather than at or after the ORF's first
// start codon inside, firstStartLength bases from its stop (0: none), as far
// as its length tells: the genes longer than the edge stretch against those of
// a length between the two, among sortedGeneLengths (one pseudo-gene each).
double BeyondEdgeLogOdds(const std::vector<double>& sortedGeneLengths, double edgeLength,
                         double firstStartLength);

}  // namespace vaskel::bacterial
