// The text layer of the saved-model files: one item a line, "key value" or
// "key n v1 .. vn", every double a hexadecimal float (so that it reads back
// bit for bit), a checksum line (FNV-1a 64 of every byte before it) at the end.
// Readers report the first mistake as text to follow the file name in a
// message; nothing here prints or throws.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vaskel::bacterial {

// The magic lines of the two kinds of model file: the default method's, --refine's.
inline constexpr const char* DEFAULT_MODEL_MAGIC = "vaskel-model";
inline constexpr const char* REFINE_MODELS_MAGIC = "vaskel-refine-models";

// FNV-1a 64 of the bytes, and a value as 16 lower-case hex digits. Cannot fail.
std::uint64_t Fnv1a64(std::string_view bytes);
std::string HexDigits(std::uint64_t value);

// ---- writing ----

// Appenders: a double as a hexadecimal float; "key value" and its line end. Cannot fail.
void AppendDouble(std::string& out, double value);
void AppendLine(std::string& out, const std::string& key, const std::string& value);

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

// text with its checksum line appended (text ends with a newline).
std::string WithChecksum(const std::string& text);

// Writes text to path ("-": standard output); the error line, or "".
std::string WriteModelText(const std::string& path, const std::string& text);

// ---- reading ----

struct LineReader;

// Checks a model file's text: its magic line (otherMagic, the other kind of
// model file, gets otherKind as its error), format version, whole last line
// and checksum; then hands reader the body's lines after the format line,
// comments left out. "" or what is wrong, to follow the file name.
std::string OpenModelText(std::string_view text, std::string_view magic, int version, std::string_view otherMagic,
                          const std::string& otherKind, LineReader& reader);

// The whole text of the model file path: "" or the error line.
std::string ReadModelText(const std::string& path, std::string& text);

// The blank-separated words of a line (views into it).
std::vector<std::string_view> Words(std::string_view line);
// A whole word as a number; false (value unspecified) when the word is not one
// whole number in range, or for ReadDouble a finite hexadecimal float.
bool ReadDouble(std::string_view word, double& value);  // hexadecimal, finite
bool ReadWholeNumber(std::string_view word, std::uint64_t& value);
bool ReadWholeNumber(std::string_view word, int& value);

// Splits text into lines; false when it does not end with a newline.
bool SplitLines(std::string_view text, std::vector<std::string_view>& lines);

// The checksum line's check (the last of lines): "" or what is wrong.
std::string CheckChecksum(std::string_view text, const std::vector<std::string_view>& lines);

// The body's lines, comments left out, read one after the other; any mistake
// sets error (the first one stays).
struct LineReader {
    std::vector<std::string_view> lines;
    std::size_t next = 0;
    std::string error;

    // The next line's words after its key; empty after an error.
    std::vector<std::string_view> Take(std::string_view key);
    void Fail(std::string_view what);
    std::uint64_t Whole(std::string_view key);
    int WholeInt(std::string_view key);
    double Double(std::string_view key);
    // "key n v1 .. vn" with n one of the allowed counts (or any up to the largest when anyCount).
    std::vector<double> Values(std::string_view key, std::initializer_list<std::size_t> counts,
                               bool anyCount = false);
};

}  // namespace vaskel::bacterial
