#include "genome_reader.h"

#include <cctype>
#include <fstream>
#include <iterator>

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string FirstLine(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Calls take(letter) for every sequence letter of a FASTA text, in order.
template <typename Take>
void ForEachSequenceLetter(std::string_view text, Take take) {
    bool headersAllowed = true;  // no sequence letter seen yet
    bool lineStart = true;       // only blanks so far on this line
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            lineStart = true;
            continue;
        }
        if (IsBlank(c)) continue;
        if (c == '>' && (headersAllowed || lineStart)) {
            std::size_t eol = text.find('\n', i);
            if (eol == std::string_view::npos) break;
            i = eol;  // the loop's step passes over the line end
            lineStart = true;
            continue;
        }
        lineStart = false;
        headersAllowed = false;
        if (std::isalpha(static_cast<unsigned char>(c))) take(c);
    }
}

}  // namespace

std::uint64_t CheckSeqLen(std::string_view text) {
    std::uint64_t count = 0;
    ForEachSequenceLetter(text, [&](char) { ++count; });
    return count;
}

SequenceReading ReadSeq(std::string_view text, std::size_t reportCapacity) {
    SequenceReading r;
    r.sequence.reserve(CheckSeqLen(text));
    std::uint64_t cCount = 0, gCount = 0;
    ForEachSequenceLetter(text, [&](char raw) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        switch (c) {
            case 'c': ++cCount; break;
            case 'g': ++gCount; break;
            case 'a': case 't': case 'b': case 'd': case 'h': case 'k': case 'm':
            case 'n': case 'r': case 's': case 'v': case 'w': case 'y':
                break;
            default:
                ++r.nonStandardTotal;
                if (r.report.size() < reportCapacity)
                    r.report.push_back({r.sequence.size() + 1, c});
                c = 'n';
        }
        r.sequence.push_back(c);
    });
    if (!r.sequence.empty())
        r.gc = double(cCount + gCount) / double(r.sequence.size());
    return r;
}

char Filter(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'a': case 'c': case 'g': case 't': return c;
        case 'd': case 'w': return 'a';
        case 'k': case 'r': return 'g';
        default: return 'c';
    }
}

void FilterAll(std::string& s) {
    for (char& c : s) c = Filter(c);
}
