#include "bacterial/default/model_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "io/file_checks.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

constexpr const char* MAGIC = "vaskel-model";
constexpr const char* CHECKSUM_KEY = "checksum ";
constexpr const char MAGIC_LINE[] = "vaskel-model\n";
// A model is about 125 kB; refine_start may add up to MAX_REFINE_VALUES numbers.
constexpr std::size_t MODEL_FILE_MAX = std::size_t(64) << 20;
constexpr std::size_t MAX_REFINE_VALUES = 1 << 20;

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string HexDigits(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)value);
    return text;
}

// ---- writing ----

void AppendDouble(std::string& out, double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::hex);
    out.append(text, result.ptr);
}

void AppendLine(std::string& out, const std::string& key, const std::string& value) {
    out += key + " " + value + "\n";
}

// "key n v1 ... vn"
template <typename Values>
void AppendValues(std::string& out, const std::string& key, const Values& values) {
    out += key + " " + std::to_string(std::size(values));
    for (const double v : values) {
        out += ' ';
        AppendDouble(out, v);
    }
    out += '\n';
}

void AppendSvm(std::string& out, const std::string& name, const ScaledModel& model) {
    AppendLine(out, "svm", name);
    out += "b ";
    AppendDouble(out, model.svm.b);
    out += '\n';
    AppendValues(out, "weights", model.svm.weights);
    AppendValues(out, "range_min", model.ranges.min);
    AppendValues(out, "range_max", model.ranges.max);
}

std::string SvmName(std::size_t index) { return index == 0 ? "first" : "pass" + std::to_string(index); }

// ---- reading ----

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

bool ReadDouble(std::string_view word, double& value) {
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::hex);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(value);
}

template <typename Number>
bool ReadWhole(std::string_view word, Number& value) {
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// The body's lines, comments left out, read one after the other; any mistake
// sets error (the first one stays).
struct LineReader {
    std::vector<std::string_view> lines;
    std::size_t next = 0;
    std::string error;

    // The next line's words after its key; empty after an error.
    std::vector<std::string_view> Take(std::string_view key) {
        if (!error.empty()) return {};
        if (next >= lines.size()) {
            error = "is damaged: it ends before '" + std::string(key) + "'";
            return {};
        }
        std::vector<std::string_view> words = Words(lines[next++]);
        if (words.empty() || words[0] != key) {
            error = "is damaged: line '" + std::string(key) + "' expected";
            return {};
        }
        words.erase(words.begin());
        return words;
    }

    void Fail(std::string_view what) {
        if (error.empty()) error = "is damaged: bad " + std::string(what);
    }

    template <typename Number>
    Number Whole(std::string_view key) {
        const auto words = Take(key);
        Number value{};
        if (error.empty() && (words.size() != 1 || !ReadWhole(words[0], value))) Fail(key);
        return value;
    }

    double Double(std::string_view key) {
        const auto words = Take(key);
        double value = 0.0;
        if (error.empty() && (words.size() != 1 || !ReadDouble(words[0], value))) Fail(key);
        return value;
    }

    // "key n v1 .. vn" with n one of the allowed counts (or any up to the largest when anyCount).
    std::vector<double> Values(std::string_view key, std::initializer_list<std::size_t> counts,
                               bool anyCount = false) {
        const auto words = Take(key);
        std::size_t n = 0;
        if (!error.empty()) return {};
        if (words.empty() || !ReadWhole(words[0], n) || words.size() != n + 1) {
            Fail(std::string(key) + " count");
            return {};
        }
        bool allowed = false;
        for (const std::size_t c : counts) allowed = allowed || (anyCount ? n <= c : n == c);
        if (!allowed) {
            Fail(std::string(key) + " count");
            return {};
        }
        std::vector<double> values(n);
        for (std::size_t i = 0; i < n && error.empty(); ++i)
            if (!ReadDouble(words[i + 1], values[i])) Fail(key);
        return values;
    }
};

void ReadSvm(LineReader& reader, std::size_t index, ScaledModel& model) {
    const auto name = reader.Take("svm");
    if (reader.error.empty() && (name.size() != 1 || name[0] != SvmName(index))) reader.Fail("svm name");
    model.svm.b = reader.Double("b");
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
    model.startTrained = false;
    if (reader.next < reader.lines.size() && reader.lines[reader.next].rfind("start_window ", 0) == 0) {
        const auto window = reader.Take("start_window");
        if (window.size() != 2 || !ReadWhole(window[0], model.start.window.first) ||
            !ReadWhole(window[1], model.start.window.last) || !IsTrainedWindow(model.start.window))
            reader.Fail("start_window");
        const auto coefficients = reader.Values("start_discriminant", {START_FEATURES + 1});
        if (reader.error.empty())
            std::copy(coefficients.begin(), coefficients.end(), model.start.coefficients.begin());
        model.startTrained = true;
        return;
    }
    reader.Values("start_discriminant", {0});
}

void ReadBody(LineReader& reader, VaskelModel& model) {
    model.geneticCode = reader.Whole<int>("genetic_code");
    if (reader.error.empty() && !FindGeneticCode(model.geneticCode)) reader.Fail("genetic_code");
    model.geneMinLen = reader.Whole<std::uint64_t>("min_gene_length");
    if (reader.error.empty() && (model.geneMinLen < 30 || model.geneMinLen > 1000)) reader.Fail("min_gene_length");
    model.gc = reader.Double("gc");
    if (reader.error.empty() && !(model.gc >= 0.0 && model.gc <= 1.0)) reader.Fail("gc");
    model.seedCount = reader.Whole<std::uint64_t>("seeds");
    const std::size_t svmCount = reader.Whole<std::size_t>("svm_models");
    if (reader.error.empty() && svmCount != 1 + PASS_MODELS) reader.Fail("svm_models count");
    ReadSvm(reader, 0, model.first);
    model.passes.assign(PASS_MODELS, ScaledModel{});
    for (std::size_t i = 0; i < PASS_MODELS && reader.error.empty(); ++i) ReadSvm(reader, i + 1, model.passes[i]);
    const auto coding = reader.Values("coding_zone", {0, CODING_ZONE_COEFFICIENTS});
    model.codingZoneTrained = coding.size() == CODING_ZONE_COEFFICIENTS;
    if (model.codingZoneTrained) std::copy(coding.begin(), coding.end(), model.codingZone.begin());
    ReadStart(reader, model);
    model.refineStart = reader.Values("refine_start", {MAX_REFINE_VALUES}, true);
    if (reader.error.empty() && reader.next != reader.lines.size()) reader.Fail("line after refine_start");
}

// Splits text into lines; false when it does not end with a newline.
bool SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) return false;
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return true;
}

// The checksum line's check: "" or what is wrong.
std::string CheckChecksum(std::string_view text, const std::vector<std::string_view>& lines) {
    const std::string_view last = lines.back();
    if (last.rfind(CHECKSUM_KEY, 0) != 0) return "is truncated (it has no checksum line)";
    const std::string_view body = text.substr(0, std::size_t(last.data() - text.data()));
    if (last.substr(std::string_view(CHECKSUM_KEY).size()) != HexDigits(Fnv1a64(body)))
        return "is damaged (its checksum does not match)";
    return "";
}

}  // namespace

std::string ModelText(const VaskelModel& model) {
    std::string out = std::string(MAGIC) + "\n";
    AppendLine(out, "format", std::to_string(MODEL_FORMAT_VERSION));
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
    return WithChecksum(out);
}

std::string WithChecksum(const std::string& text) {
    return text + CHECKSUM_KEY + HexDigits(Fnv1a64(text)) + "\n";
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
    for (std::size_t j = 1; j < m.ranges.min.size(); ++j) {
        if (m.ranges.min[j] > m.ranges.max[j]) return "has a scaling range that runs backwards in " + name;
        constant += m.ranges.min[j] == m.ranges.max[j];
    }
    if (2 * constant > m.ranges.min.size()) return "has equal scaling bounds for most features in " + name;
    return "";
}

}  // namespace

std::string RangeProblem(const VaskelModel& model) {
    if (std::string error = SvmRangeProblem(model.first, 0); !error.empty()) return error;
    for (std::size_t i = 0; i < model.passes.size(); ++i)
        if (std::string error = SvmRangeProblem(model.passes[i], i + 1); !error.empty()) return error;
    if (!AllInRange(model.codingZone)) return "holds an out-of-range coding-zone coefficient";
    if (!AllInRange(model.start.coefficients)) return "holds an out-of-range start coefficient";
    if (!AllInRange(model.refineStart)) return "holds an out-of-range refine_start value";
    return "";
}

std::string ParseModel(const std::string& text, VaskelModel& model) {
    std::vector<std::string_view> lines;
    const bool whole = SplitLines(text, lines);
    if (lines.empty() || lines[0] != MAGIC) return "is not a vaskel model file";
    int version = 0;
    const auto format = lines.size() > 1 ? Words(lines[1]) : std::vector<std::string_view>{};
    if (format.size() != 2 || format[0] != "format" || !ReadWhole(format[1], version))
        return "is damaged: it has no format line";
    if (version != MODEL_FORMAT_VERSION)
        return "was written in format version " + std::to_string(version) + "; this vaskel reads version " +
               std::to_string(MODEL_FORMAT_VERSION);
    if (!whole) return "is truncated (its last line is cut)";
    if (const std::string error = CheckChecksum(text, lines); !error.empty()) return error;
    LineReader reader;
    for (std::size_t i = 2; i + 1 < lines.size(); ++i)
        if (lines[i].empty() || lines[i][0] != '#') reader.lines.push_back(lines[i]);
    ReadBody(reader, model);
    return reader.error;
}

std::string ReadAnyModelFile(const std::string& path, VaskelModel& model, bool* cannotRead) {
    if (cannotRead) *cannotRead = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "ERROR!!! Can't open the model file '" + path + "'.";
    // The first line tells a model file before the rest is read, and the size
    // is capped: a device or a wrong file must not fill the memory.
    std::string text(std::size(MAGIC_LINE) - 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (cannotRead) *cannotRead = false;
    if (std::size_t(in.gcount()) != text.size() || text != MAGIC_LINE)
        return "ERROR!!! The model file '" + path + "' is not a vaskel model file.";
    std::vector<char> block(1 << 16);
    while (in && text.size() <= MODEL_FILE_MAX) {
        in.read(block.data(), std::streamsize(block.size()));
        text.append(block.data(), std::size_t(in.gcount()));
    }
    if (in.bad()) return "ERROR!!! Can't read the model file '" + path + "'.";
    if (text.size() > MODEL_FILE_MAX)
        return "ERROR!!! The model file '" + path + "' is larger than any model file (64 MB).";
    // The numbers are checked once the checksum holds: a file re-signed with absurd ones is refused too.
    std::string error = ParseModel(text, model);
    if (error.empty()) error = RangeProblem(model);
    if (!error.empty()) return "ERROR!!! The model file '" + path + "' " + error + ".";
    return "";
}

std::string ReadModelFile(const std::string& path, const GeneticCode& geneticCode, VaskelModel& model) {
    if (std::string error = ReadAnyModelFile(path, model, nullptr); !error.empty()) return error;
    if (model.geneticCode != geneticCode.number)
        return "ERROR!!! The model file '" + path + "' was trained with translation table " +
               std::to_string(model.geneticCode) + ", not with " + std::to_string(geneticCode.number) +
               " (see --code and -m).";
    return "";
}

std::string WriteModelFile(const std::string& path, const VaskelModel& model) {
    const std::string text = ModelText(model);
    if (path == "-") {
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
        return ok ? "" : "ERROR!!! Can't write the model to standard output.";
    }
    // Through a temporary file and a rename: an earlier model is never left half overwritten.
    return WriteWholeText(path, text, false) == FileWrite::Done ? "" : "ERROR!!! Can't write the model file '" + path + "'.";
}

}  // namespace vaskel::bacterial
