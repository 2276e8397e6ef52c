/*
 * Supplies the text layer under the model files: exact doubles, lines of a key and its values, a
 * closing checksum and a reader that takes lines in order. A writer appends its lines, closes them
 * with WithChecksum and passes the result to WriteModelText. A reader starts with OpenModelText,
 * which leaves only the body lines in a LineReader, and then asks for one key after another. Lines
 * and words are views into the caller's text, so that text must outlive the reader and stay
 * unchanged.
 */
#include "bacterial/default/model_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "io/file_checks.h"

namespace vaskel::bacterial {

namespace {

// The trailing space is part of the key, so what follows it on the line is the digits alone.
constexpr const char* CHECKSUM_KEY = "checksum ";

template <typename Number>
bool ReadWhole(std::string_view word, Number& value) {
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up: "12x" is refused, and so is a number too large for the type.
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned, so one above 127 is not sign-extended into the upper bits.
    // The product wraps modulo 2^64, as the hash requires.
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string HexDigits(std::uint64_t value) {
    char text[17];
    // Padding with zeros gives exactly 16 digits, so checksums can be compared as strings: 255
    // becomes 00000000000000ff.
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)value);
    return text;
}

void AppendDouble(std::string& out, double value) {
    char text[64];
    // Without a precision, to_chars writes the shortest digits that read back to the same double,
    // with no 0x and whatever the locale: 0.5 becomes 1p-1.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::hex);
    out.append(text, result.ptr);
}

void AppendLine(std::string& out, const std::string& key, const std::string& value) {
    out += key + " " + value + "\n";
}

std::string WithChecksum(const std::string& text) {
    // The text must end with a newline, or the key would not begin a line and CheckChecksum would
    // not find it.
    return text + CHECKSUM_KEY + HexDigits(Fnv1a64(text)) + "\n";
}

std::string WriteModelText(const std::string& path, const std::string& text) {
    if (path == "-") {
        // fwrite may only fill the buffer, so a full disk can show up no earlier than the flush.
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
        return ok ? "" : "ERROR!!! Can't write the model to standard output.";
    }
    // Through a temporary file and a rename: an earlier model is never left half overwritten.
    return WriteWholeText(path, text, false) == FileWrite::Done ? "" : "ERROR!!! Can't write the model file '" + path + "'.";
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        // Spaces in a row give no empty words: "a  b" yields a and b. Only the space separates; a
        // tab or carriage return stays in its word.
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

bool ReadDouble(std::string_view word, double& value) {
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::hex);
    // from_chars also accepts words such as inf and nan, so the value is tested for being finite.
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(value);
}

bool ReadWholeNumber(std::string_view word, std::uint64_t& value) { return ReadWhole(word, value); }
bool ReadWholeNumber(std::string_view word, int& value) { return ReadWhole(word, value); }

bool SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find('\n', i);
        // The complete lines before a cut one stay in the list, so OpenModelText can still tell
        // what kind of file it is.
        if (end == std::string_view::npos) return false;
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return true;
}

std::string CheckChecksum(std::string_view text, const std::vector<std::string_view>& lines) {
    // The list must not be empty, and its views must point into text, because the next steps
    // subtract the two addresses.
    const std::string_view last = lines.back();
    if (last.rfind(CHECKSUM_KEY, 0) != 0) return "is truncated (it has no checksum line)";
    // The body runs up to and including the newline before the checksum line, the same bytes that
    // WithChecksum hashed.
    const std::string_view body = text.substr(0, std::size_t(last.data() - text.data()));
    if (last.substr(std::string_view(CHECKSUM_KEY).size()) != HexDigits(Fnv1a64(body)))
        return "is damaged (its checksum does not match)";
    return "";
}

std::vector<std::string_view> LineReader::Take(std::string_view key) {
    // Once an error is set no further line is used up, so the message names the first fault and
    // not one that follows from it.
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

void LineReader::Fail(std::string_view what) {
    if (error.empty()) error = "is damaged: bad " + std::string(what);
}

std::uint64_t LineReader::Whole(std::string_view key) {
    const auto words = Take(key);
    std::uint64_t value = 0;
    if (error.empty() && (words.size() != 1 || !ReadWhole(words[0], value))) Fail(key);
    return value;
}

int LineReader::WholeInt(std::string_view key) {
    const auto words = Take(key);
    int value = 0;
    if (error.empty() && (words.size() != 1 || !ReadWhole(words[0], value))) Fail(key);
    return value;
}

double LineReader::Double(std::string_view key) {
    const auto words = Take(key);
    double value = 0.0;
    if (error.empty() && (words.size() != 1 || !ReadDouble(words[0], value))) Fail(key);
    return value;
}

std::vector<double> LineReader::Values(std::string_view key, std::initializer_list<std::size_t> counts,
                                       bool anyCount) {
    const auto words = Take(key);
    std::size_t n = 0;
    if (!error.empty()) return {};
    // The count must agree with the words that are really there before anything is allocated, so a
    // huge number in the text cannot ask for a huge vector.
    if (words.empty() || !ReadWhole(words[0], n) || words.size() != n + 1) {
        Fail(std::string(key) + " count");
        return {};
    }
    bool allowed = false;
    // With {0, 10} only these two counts pass; with anyCount each entry is an upper limit instead.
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

std::string OpenModelText(std::string_view text, std::string_view magic, int version, std::string_view otherMagic,
                          const std::string& otherKind, LineReader& reader) {
    std::vector<std::string_view> lines;
    // A cut last line is reported only after the magic and version tests, so that a foreign file
    // is named as such and not as truncated.
    const bool whole = SplitLines(text, lines);
    if (!lines.empty() && lines[0] == otherMagic) return otherKind;
    if (lines.empty() || lines[0] != magic) return "is not a vaskel model file";
    int written = 0;
    const auto format = lines.size() > 1 ? Words(lines[1]) : std::vector<std::string_view>{};
    if (format.size() != 2 || format[0] != "format" || !ReadWhole(format[1], written))
        return "is damaged: it has no format line";
    // The version is compared before the checksum, since another format version may end its files
    // differently.
    if (written != version)
        return "was written in format version " + std::to_string(written) + "; this vaskel reads version " +
               std::to_string(version);
    if (!whole) return "is truncated (its last line is cut)";
    if (const std::string error = CheckChecksum(text, lines); !error.empty()) return error;
    // The magic and format lines and the final checksum line are left out: of five lines, only
    // those at 2 and 3 can remain. Comments are dropped here but are still covered by the
    // checksum, while an empty line is kept and makes Take fail.
    for (std::size_t i = 2; i + 1 < lines.size(); ++i)
        if (lines[i].empty() || lines[i][0] != '#') reader.lines.push_back(lines[i]);
    return "";
}

std::string ReadModelText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "ERROR!!! Can't open the model file '" + path + "'.";
    std::ostringstream all;
    all << in.rdbuf();
    if (!in.good() && !in.eof()) return "ERROR!!! Can't read the model file '" + path + "'.";
    // The caller's string is replaced only when no error is returned.
    text = all.str();
    return "";
}

}  // namespace vaskel::bacterial
