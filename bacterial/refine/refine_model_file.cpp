#include "bacterial/refine/refine_model_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bacterial/default/model_text.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

constexpr std::size_t MAX_VALUES = 1 << 22;
constexpr std::size_t PAIR_VALUES = 4096;
constexpr std::size_t MAX_MODELS = 4096;

template <std::size_t N>
std::vector<double> Flat(const std::vector<std::array<double, N>>& rows) {
    std::vector<double> flat;
    for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

void AppendNumber(std::string& out, const std::string& key, double value) {
    out += key + " ";
    AppendDouble(out, value);
    out += '\n';
}

void AppendStartModel(std::string& out, const StartModel& m) {
    const MotifModel& motif = m.motif;
    AppendLine(out, "motif_shape", std::to_string(motif.width) + " " + std::to_string(motif.minSpacer) + " " +
                                       std::to_string(motif.maxSpacer));
    AppendValues(out, "motif_pwm", Flat(motif.pwm));
    AppendValues(out, "motif_spacer", motif.spacer);
    AppendNumber(out, "motif_share", motif.share);
    AppendValues(out, "motif_background", motif.background);
    AppendValues(out, "motif_bins", m.motifBins);
    AppendValues(out, "start_codon", m.codon);
    AppendValues(out, "upstream_bases", Flat(m.upstreamBases));
    AppendValues(out, "downstream_bases", Flat(m.downstreamBases));
    AppendValues(out, "passed_codon", m.passedCodon);
    AppendValues(out, "mean_true_terms", m.meanTrueTerms);
    AppendValues(out, "term_weights", m.weights);
    AppendLine(out, "start_trained", m.trained ? "1" : "0");
}

void AppendModel(std::string& out, const RefineModel& m) {
    AppendLine(out, "model", m.name);
    char percent[80];
    std::snprintf(percent, sizeof percent, "# the training genome's GC content: %.2f%%\n", 100 * m.gc);
    out += percent;
    AppendLine(out, "genetic_code", std::to_string(m.geneticCode));
    AppendLine(out, "min_gene_length", std::to_string(m.geneMinLen));
    AppendNumber(out, "gc", m.gc);
    AppendNumber(out, "coding_constant", m.codingConstant);
    AppendValues(out, "coding_weights", m.codingWeight);
    AppendValues(out, "body_pairs", m.bodyPairs.logRatio);
    AppendValues(out, "calibration_intercept", m.calibration.intercept);
    AppendValues(out, "calibration_slope", m.calibration.slope);
    AppendValues(out, "calibration_pair_slope", m.calibration.pairSlope);
    AppendValues(out, "calibration_prior", m.calibration.priorLogOdds);
    AppendValues(out, "head_pairs", m.headPairs.logRatio);
    AppendStartModel(out, m.starts);
    AppendValues(out, "gene_lengths", m.geneLengths);
    AppendNumber(out, "start_evidence_lowest", m.startEvidence.lowest);
    AppendValues(out, "start_evidence", m.startEvidence.logRatio);
    AppendValues(out, "codon_usage", m.codonUsage);
}

// ---- reading ----

template <std::size_t N>
void CopyInto(const std::vector<double>& values, std::array<double, N>& into) {
    if (values.size() == N) std::copy(values.begin(), values.end(), into.begin());
}

template <std::size_t N>
void CopyInto(const std::vector<double>& values, double (&into)[N]) {
    if (values.size() == N) std::copy(values.begin(), values.end(), into);
}

// Rows of four from "key n v1 .. vn", n a multiple of four up to maxRows rows.
std::vector<std::array<double, 4>> Rows(LineReader& reader, std::string_view key, std::size_t maxRows) {
    const std::vector<double> flat = reader.Values(key, {4 * maxRows}, true);
    if (!reader.error.empty()) return {};
    if (flat.size() % 4 != 0) {
        reader.Fail(std::string(key) + " count");
        return {};
    }
    std::vector<std::array<double, 4>> rows(flat.size() / 4);
    for (std::size_t i = 0; i < flat.size(); ++i) rows[i / 4][i % 4] = flat[i];
    return rows;
}

void ReadStartModel(LineReader& reader, StartModel& m) {
    MotifModel& motif = m.motif;
    const auto shape = reader.Take("motif_shape");
    if (reader.error.empty() &&
        (shape.size() != 3 || !ReadWholeNumber(shape[0], motif.width) || !ReadWholeNumber(shape[1], motif.minSpacer) ||
         !ReadWholeNumber(shape[2], motif.maxSpacer) || motif.width < 1 || motif.width > MAX_MOTIF_WIDTH ||
         motif.minSpacer < 0 || motif.maxSpacer < motif.minSpacer || motif.maxSpacer > UPSTREAM_WINDOW))
        reader.Fail("motif_shape");
    motif.pwm = Rows(reader, "motif_pwm", MAX_MOTIF_WIDTH);
    if (reader.error.empty() && !motif.pwm.empty() && int(motif.pwm.size()) != motif.width) reader.Fail("motif_pwm");
    motif.spacer = reader.Values("motif_spacer", {std::size_t(UPSTREAM_WINDOW) + 1}, true);
    if (reader.error.empty() && !motif.spacer.empty() &&
        int(motif.spacer.size()) != motif.maxSpacer - motif.minSpacer + 1)
        reader.Fail("motif_spacer");
    motif.share = reader.Double("motif_share");
    CopyInto(reader.Values("motif_background", {4}), motif.background);
    CopyInto(reader.Values("motif_bins", {MOTIF_SCORE_BINS}), m.motifBins);
    CopyInto(reader.Values("start_codon", {4}), m.codon);
    m.upstreamBases = Rows(reader, "upstream_bases", UPSTREAM_WINDOW);
    m.downstreamBases = Rows(reader, "downstream_bases", DOWNSTREAM_WINDOW);
    CopyInto(reader.Values("passed_codon", {4}), m.passedCodon);
    CopyInto(reader.Values("mean_true_terms", {START_TERM_GROUPS}), m.meanTrueTerms);
    CopyInto(reader.Values("term_weights", {START_TERM_GROUPS}), m.weights);
    const std::uint64_t trained = reader.Whole("start_trained");
    if (reader.error.empty() && trained > 1) reader.Fail("start_trained");
    m.trained = trained == 1;
}

void ReadModel(LineReader& reader, RefineModel& m) {
    const auto name = reader.Take("model");
    if (reader.error.empty() && name.size() != 1) reader.Fail("model name");
    if (reader.error.empty()) m.name = std::string(name[0]);
    m.geneticCode = reader.WholeInt("genetic_code");
    if (reader.error.empty() && !FindGeneticCode(m.geneticCode)) reader.Fail("genetic_code");
    m.geneMinLen = reader.Whole("min_gene_length");
    if (reader.error.empty() && (m.geneMinLen < 30 || m.geneMinLen > 1000)) reader.Fail("min_gene_length");
    m.gc = reader.Double("gc");
    if (reader.error.empty() && !(m.gc >= 0.0 && m.gc <= 1.0)) reader.Fail("gc");
    m.codingConstant = reader.Double("coding_constant");
    m.codingWeight = reader.Values("coding_weights", {std::size_t(SVM_ROW)});
    m.bodyPairs.logRatio = reader.Values("body_pairs", {PAIR_VALUES});
    CopyInto(reader.Values("calibration_intercept", {CALIBRATION_CLASSES}), m.calibration.intercept);
    CopyInto(reader.Values("calibration_slope", {CALIBRATION_CLASSES}), m.calibration.slope);
    CopyInto(reader.Values("calibration_pair_slope", {CALIBRATION_CLASSES}), m.calibration.pairSlope);
    CopyInto(reader.Values("calibration_prior", {CALIBRATION_CLASSES}), m.calibration.priorLogOdds);
    m.headPairs.logRatio = reader.Values("head_pairs", {PAIR_VALUES});
    ReadStartModel(reader, m.starts);
    m.geneLengths = reader.Values("gene_lengths", {MAX_VALUES}, true);
    if (reader.error.empty() && !std::is_sorted(m.geneLengths.begin(), m.geneLengths.end()))
        reader.Fail("gene_lengths order");
    m.startEvidence.lowest = reader.Double("start_evidence_lowest");
    m.startEvidence.logRatio = reader.Values("start_evidence", {std::size_t(MAX_EVIDENCE_BINS)}, true);
    CopyInto(reader.Values("codon_usage", {64}), m.codonUsage);
    if (reader.error.empty() && !std::all_of(m.codonUsage.begin(), m.codonUsage.end(), [](double v) { return v > 0; }))
        reader.Fail("codon_usage");
}

}  // namespace

std::string RefineModelsText(const std::vector<RefineModel>& models) {
    std::string out = std::string(REFINE_MODELS_MAGIC) + "\n";
    AppendLine(out, "format", std::to_string(REFINE_MODEL_FORMAT_VERSION));
    AppendLine(out, "models", std::to_string(models.size()));
    for (const RefineModel& m : models) AppendModel(out, m);
    return WithChecksum(out);
}

std::string ParseRefineModels(const std::string& text, std::vector<RefineModel>& models) {
    models.clear();
    LineReader reader;
    const std::string error =
        OpenModelText(text, REFINE_MODELS_MAGIC, REFINE_MODEL_FORMAT_VERSION, DEFAULT_MODEL_MAGIC,
                      "holds the default method's model, not a --refine model (use it without --refine)", reader);
    if (!error.empty()) return error;
    const std::uint64_t count = reader.Whole("models");
    if (reader.error.empty() && (count == 0 || count > MAX_MODELS)) reader.Fail("models count");
    for (std::uint64_t k = 0; k < count && reader.error.empty(); ++k) {
        RefineModel m;
        ReadModel(reader, m);
        models.push_back(std::move(m));
    }
    if (reader.error.empty() && reader.next != reader.lines.size()) reader.Fail("line after the last model");
    if (!reader.error.empty()) models.clear();
    return reader.error;
}

std::string ReadRefineModelFile(const std::string& path, const GeneticCode& geneticCode, bool single,
                                std::vector<RefineModel>& models) {
    std::string text;
    if (const std::string error = ReadModelText(path, text); !error.empty()) return error;
    if (const std::string error = ParseRefineModels(text, models); !error.empty())
        return "ERROR!!! The model file '" + path + "' " + error + ".";
    if (single && models.size() != 1)
        return "ERROR!!! The model file '" + path + "' holds a set of " + std::to_string(models.size()) +
               " models; --refine --model takes one (a set goes with --meta).";
    for (const RefineModel& m : models)
        if (m.geneticCode != geneticCode.number)
            return "ERROR!!! The model file '" + path + "' was trained with translation table " +
                   std::to_string(m.geneticCode) + ", not with " + std::to_string(geneticCode.number) +
                   " (see --code and -m).";
    return "";
}

std::string WriteRefineModelFile(const std::string& path, const RefineModel& model) {
    return WriteModelText(path, RefineModelsText({model}));
}

}  // namespace vaskel::bacterial
