/*
 * Turns a trained model into checksummed text and back. ModelText writes the items in one fixed
 * order and ReadBody takes them in the same order, so the two must change together. Reading needs
 * no test after each item, because LineReader keeps the first error and gives empty or zero values
 * from then on. ReadAnyModelFile adds the size cap and the range checks for files from disk, and
 * ReadModelFile adds the match of the genetic code. The model is filled along the way, so its
 * contents count only when the returned string is empty.
 */
#include "bacterial/default/model_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "bacterial/default/model_text.h"
#include "io/file_checks.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

// The newline belongs to the comparison: without it, a longer first word that merely begins with
// "vaskel-model" would pass.
constexpr const char MAGIC_LINE[] = "vaskel-model\n";
constexpr const char* REFINE_KIND = "holds a --refine model, not the default method's (use it with --refine or --meta)";
// A model is about 125 kB; refine_start may add up to MAX_REFINE_VALUES numbers.
constexpr std::size_t MODEL_FILE_MAX = std::size_t(64) << 20;
// A finite double takes at most 22 characters in hexadecimal plus a space, so even 1048576 of them
// come to about 24 MB, well under MODEL_FILE_MAX.
constexpr std::size_t MAX_REFINE_VALUES = 1 << 20;

// ReadSvm expects these five lines in this order.
void AppendSvm(std::string& out, const std::string& name, const ScaledModel& model) {
    AppendLine(out, "svm", name);
    out += "b ";
    AppendDouble(out, model.svm.b);
    out += '\n';
    AppendValues(out, "weights", model.svm.weights);
    AppendValues(out, "range_min", model.ranges.min);
    AppendValues(out, "range_max", model.ranges.max);
}

// Index 0 is the model that classifies the candidates; index i + 1 belongs to passes[i], so
// passes[0] is "pass1".
std::string SvmName(std::size_t index) { return index == 0 ? "first" : "pass" + std::to_string(index); }

// ---- reading ----

void ReadSvm(LineReader& reader, std::size_t index, ScaledModel& model) {
    // The name must fit the position, so models that were swapped or left out are noticed although
    // their lines look alike.
    const auto name = reader.Take("svm");
    if (reader.error.empty() && (name.size() != 1 || name[0] != SvmName(index))) reader.Fail("svm name");
    model.svm.b = reader.Double("b");
    // The exact count matters: later code may index these vectors up to SVM_ROW - 1.
    model.svm.weights = reader.Values("weights", {SVM_ROW});
    model.ranges.min = reader.Values("range_min", {SVM_ROW});
    model.ranges.max = reader.Values("range_max", {SVM_ROW});
}

// One of the windows the start training chooses from.
bool IsTrainedWindow(UpstreamWindow window) {
    return std::any_of(PASS2_WINDOWS.begin(), PASS2_WINDOWS.end(), [&](const UpstreamWindow& w) {
        return w.first == window.first && w.last == window.last;
    });
}

void ReadStart(LineReader& reader, VaskelModel& model) {
    // The window line is optional, so the next line is looked at without Take, which would record
    // an error for a different key.
    model.startTrained = false;
    if (reader.next < reader.lines.size() && reader.lines[reader.next].rfind("start_window ", 0) == 0) {
        const auto window = reader.Take("start_window");
        if (window.size() != 2 || !ReadWholeNumber(window[0], model.start.window.first) ||
            !ReadWholeNumber(window[1], model.start.window.last) || !IsTrainedWindow(model.start.window))
            reader.Fail("start_window");
        const auto coefficients = reader.Values("start_discriminant", {START_FEATURES + 1});
        // After a failure the vector can be empty or partly filled, so it is not copied.
        if (reader.error.empty())
            std::copy(coefficients.begin(), coefficients.end(), model.start.coefficients.begin());
        model.startTrained = true;
        return;
    }
    // Without a window line only the count 0 is accepted; coefficients without their window are an
    // error.
    reader.Values("start_discriminant", {0});
}

void ReadBody(LineReader& reader, VaskelModel& model) {
    model.geneticCode = reader.WholeInt("genetic_code");
    if (reader.error.empty() && !FindGeneticCode(model.geneticCode)) reader.Fail("genetic_code");
    model.geneMinLen = reader.Whole("min_gene_length");
    if (reader.error.empty() && (model.geneMinLen < 30 || model.geneMinLen > 1000)) reader.Fail("min_gene_length");
    model.gc = reader.Double("gc");
    if (reader.error.empty() && !(model.gc >= 0.0 && model.gc <= 1.0)) reader.Fail("gc");
    model.seedCount = reader.Whole("seeds");
    // The count must be exactly one first model plus PASS_MODELS; it never sets the size of
    // anything that is read.
    const std::size_t svmCount = reader.Whole("svm_models");
    if (reader.error.empty() && svmCount != 1 + PASS_MODELS) reader.Fail("svm_models count");
    ReadSvm(reader, 0, model.first);
    model.passes.assign(PASS_MODELS, ScaledModel{});
    for (std::size_t i = 0; i < PASS_MODELS && reader.error.empty(); ++i) ReadSvm(reader, i + 1, model.passes[i]);
    // The length alone tells whether the zone was trained: 0 or 10 values are allowed, and an
    // empty result after an earlier error also gives false.
    const auto coding = reader.Values("coding_zone", {0, CODING_ZONE_COEFFICIENTS});
    model.codingZoneTrained = coding.size() == CODING_ZONE_COEFFICIENTS;
    if (model.codingZoneTrained) std::copy(coding.begin(), coding.end(), model.codingZone.begin());
    ReadStart(reader, model);
    // Here the limit is an upper bound, so any count from 0 to MAX_REFINE_VALUES is accepted.
    model.refineStart = reader.Values("refine_start", {MAX_REFINE_VALUES}, true);
    if (reader.error.empty() && reader.next != reader.lines.size()) reader.Fail("line after refine_start");
}

// Splits text into lines; false when it does not end with a newline.
}  // namespace

std::string ModelText(const VaskelModel& model) {
    std::string out = std::string(DEFAULT_MODEL_MAGIC) + "\n";
    AppendLine(out, "format", std::to_string(MODEL_FORMAT_VERSION));
    // For a fraction from 0 to 1 the line has at most 44 characters, so its newline fits in the
    // buffer. The rounding to two decimals loses nothing, since readers skip the comment and take
    // the exact value from the gc line.
    char percent[64];
    std::snprintf(percent, sizeof percent, "# the training genome's GC content: %.2f%%\n", 100 * model.gc);
    out += percent;
    AppendLine(out, "genetic_code", std::to_string(model.geneticCode));
    AppendLine(out, "min_gene_length", std::to_string(model.geneMinLen));
    out += "gc ";
    AppendDouble(out, model.gc);
    out += '\n';
    AppendLine(out, "seeds", std::to_string(model.seedCount));
    AppendLine(out, "svm_models", std::to_string(1 + model.passes.size()));
    AppendSvm(out, SvmName(0), model.first);
    for (std::size_t i = 0; i < model.passes.size(); ++i) AppendSvm(out, SvmName(i + 1), model.passes[i]);
    // An untrained zone still gets its line, with the count 0, because the reader expects the key
    // at this place.
    if (model.codingZoneTrained)
        AppendValues(out, "coding_zone", model.codingZone);
    else
        out += "coding_zone 0\n";
    if (model.startTrained) {
        AppendLine(out, "start_window",
                   std::to_string(model.start.window.first) + " " + std::to_string(model.start.window.last));
        AppendValues(out, "start_discriminant", model.start.coefficients);
    } else {
        out += "start_discriminant 0\n";
    }
    AppendValues(out, "refine_start", model.refineStart);
    // The checksum covers everything before it, so nothing may be appended after this call.
    return WithChecksum(out);
}

namespace {

// Far beyond what any training gives (weights and discriminants of about 1,
// features and their ranges within a few units), and far below what breaks the arithmetic.
constexpr double MODEL_NUMBER_MAX = 1e6;

bool InRange(double value) { return std::isfinite(value) && std::fabs(value) <= MODEL_NUMBER_MAX; }

bool AllInRange(const auto& values) { return std::all_of(values.begin(), values.end(), InRange); }

// "" or what is wrong with an SVM and its scaling ranges: every number in
// range, no range that runs backwards, and most feature columns not constant.
std::string SvmRangeProblem(const ScaledModel& m, std::size_t index) {
    const std::string name = "'" + SvmName(index) + "'";
    if (!InRange(m.svm.b) || !AllInRange(m.svm.weights)) return "holds an out-of-range SVM weight in " + name;
    if (!AllInRange(m.ranges.min) || !AllInRange(m.ranges.max)) return "holds an out-of-range scaling bound in " + name;
    std::size_t constant = 0;
    // Column 0 is unused, so its bounds are not compared.
    for (std::size_t j = 1; j < m.ranges.min.size(); ++j) {
        if (m.ranges.min[j] > m.ranges.max[j]) return "has a scaling range that runs backwards in " + name;
        constant += m.ranges.min[j] == m.ranges.max[j];
    }
    // With 766 values, 383 constant columns still pass (2 * 383 = 766), while 384 are refused.
    if (2 * constant > m.ranges.min.size()) return "has equal scaling bounds for most features in " + name;
    return "";
}

}  // namespace

std::string RangeProblem(const VaskelModel& model) {
    if (std::string error = SvmRangeProblem(model.first, 0); !error.empty()) return error;
    for (std::size_t i = 0; i < model.passes.size(); ++i)
        if (std::string error = SvmRangeProblem(model.passes[i], i + 1); !error.empty()) return error;
    // Checked whether trained or not: the coefficients start as zeros, which are in range.
    if (!AllInRange(model.codingZone)) return "holds an out-of-range coding-zone coefficient";
    if (!AllInRange(model.start.coefficients)) return "holds an out-of-range start coefficient";
    if (!AllInRange(model.refineStart)) return "holds an out-of-range refine_start value";
    return "";
}

std::string ParseModel(const std::string& text, VaskelModel& model) {
    LineReader reader;
    const std::string error =
        OpenModelText(text, DEFAULT_MODEL_MAGIC, MODEL_FORMAT_VERSION, REFINE_MODELS_MAGIC, REFINE_KIND, reader);
    if (!error.empty()) return error;
    // The body is read only once the version and the checksum hold, so an error from here on means
    // signed but malformed contents.
    ReadBody(reader, model);
    return reader.error;
}

std::string ReadAnyModelFile(const std::string& path, VaskelModel& model, bool* cannotRead) {
    // Set beforehand, so that the return for a file that does not open already reports it.
    if (cannotRead) *cannotRead = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "ERROR!!! Can't open the model file '" + path + "'.";
    // The first line tells a model file before the rest is read, and the size
    // is capped: a device or a wrong file must not fill the memory.
    std::string text(std::size(MAGIC_LINE) - 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (cannotRead) *cannotRead = false;
    // This comes before the general refusal, which would otherwise call a --refine model no model
    // file at all.
    if (std::string_view(REFINE_MODELS_MAGIC).substr(0, text.size()) == text)
        return "ERROR!!! The model file '" + path + "' " + REFINE_KIND + ".";
    if (std::size_t(in.gcount()) != text.size() || text != MAGIC_LINE)
        return "ERROR!!! The model file '" + path + "' is not a vaskel model file.";
    std::vector<char> block(1 << 16);
    // The last block is usually short, so only gcount() bytes are appended. The text can pass the
    // cap by at most one block of 65536 bytes before the loop stops.
    while (in && text.size() <= MODEL_FILE_MAX) {
        in.read(block.data(), std::streamsize(block.size()));
        text.append(block.data(), std::size_t(in.gcount()));
    }
    // Reaching the end of the file sets the eof and fail bits but not the bad bit, so a normal end
    // is not taken for a read error.
    if (in.bad()) return "ERROR!!! Can't read the model file '" + path + "'.";
    if (text.size() > MODEL_FILE_MAX)
        return "ERROR!!! The model file '" + path + "' is larger than any model file (64 MB).";
    // The numbers are checked once the checksum holds: a file re-signed with absurd ones is refused too.
    std::string error = ParseModel(text, model);
    // The order matters: SvmRangeProblem indexes range_max by the length of range_min, and parsing
    // has made sure that both have SVM_ROW values.
    if (error.empty()) error = RangeProblem(model);
    if (!error.empty()) return "ERROR!!! The model file '" + path + "' " + error + ".";
    return "";
}

std::string ReadModelFile(const std::string& path, const GeneticCode& geneticCode, VaskelModel& model) {
    if (std::string error = ReadAnyModelFile(path, model, nullptr); !error.empty()) return error;
    // By now the model is already filled, so after this refusal the caller must go by the message
    // and not by the contents.
    if (model.geneticCode != geneticCode.number)
        return "ERROR!!! The model file '" + path + "' was trained with translation table " +
               std::to_string(model.geneticCode) + ", not with " + std::to_string(geneticCode.number) +
               " (see --code and -m).";
    return "";
}

std::string WriteModelFile(const std::string& path, const VaskelModel& model) {
    return WriteModelText(path, ModelText(model));
}

}  // namespace vaskel::bacterial
