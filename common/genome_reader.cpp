/*
 * Turns FASTA text into one lower-case nucleotide string with its GC share, and reduces letters to
 * a, c, g or t on request. ReadWholeFile loads the bytes; CheckSeqLen and ReadSeq then walk the
 * text through the same ForEachSequenceLetter, so they agree on what counts as a letter. The
 * lookup tables are built on first use and only read afterwards.
 */
#include "genome_reader.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "byte_table.h"

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Read in blocks: the file may be a pipe, whose size is not known ahead.
    text.clear();
    char block[1 << 16];
    // A result of 0 means either the end of the file or a read error, so ferror has to decide,
    // before fclose ends the stream. After a read error text holds what came before it.
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

// Without a line end, find gives npos and the whole text is returned. A '\r' before the line end
// stays in the result.
std::string FirstLine(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

namespace {

enum CharClass : unsigned char { SKIPPED, LETTER, BLANK, LINE_END, HEADER };

struct CharTables {
    CharClass kind[256];
    char lower[256];
    bool nonStandard[256];  // letters outside the 15 IUPAC nucleotide codes
};

const CharTables& Tables() {
    static const CharTables tables = [] {
        CharTables t{};
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            t.kind[c] = letter ? LETTER : SKIPPED;
            t.lower[c] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
        }
        for (char c : {' ', '\t', '\r', '\v', '\f'}) t.kind[(unsigned char)c] = BLANK;
        t.kind[(unsigned char)'\n'] = LINE_END;
        t.kind[(unsigned char)'>'] = HEADER;
        // The letter u is in this list too, so ReadSeq turns the bases of RNA text written with u
        // into n.
        for (char c : std::string_view("efijlopquxz")) {
            t.nonStandard[(unsigned char)c] = true;
            t.nonStandard[(unsigned char)(c - 'a' + 'A')] = true;
        }
        return t;
    }();
    return tables;
}

// Calls take(letter) for every sequence letter of a FASTA text, in order.
template <typename Take>
void ForEachSequenceLetter(std::string_view text, Take take) {
    const CharTables& t = Tables();
    bool headersAllowed = true;  // no sequence letter seen yet
    bool lineStart = true;       // only blanks so far on this line
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        switch (t.kind[static_cast<unsigned char>(c)]) {
            case LINE_END:
                lineStart = true;
                break;
            case BLANK:
                break;
            case HEADER:
                if (headersAllowed || lineStart) {
                    const std::size_t eol = text.find('\n', i);
                    // A header without a line end is the last thing in the text, so no letters can
                    // follow.
                    if (eol == std::string_view::npos) return;
                    i = eol;  // the loop's step passes over the line end
                    lineStart = true;
                    break;
                }
                [[fallthrough]];
            case SKIPPED:
                lineStart = headersAllowed = false;
                break;
            case LETTER:
                lineStart = headersAllowed = false;
                take(c);
                break;
        }
    }
}

}  // namespace

std::uint64_t CheckSeqLen(std::string_view text) {
    std::uint64_t count = 0;
    ForEachSequenceLetter(text, [&](char) { ++count; });
    return count;
}

// Works in two passes, a count to reserve the memory and then the filling. "ACGX" gives "acgn", a
// report entry at position 4 for x, and a gc of 2/4 = 0.5, since n counts in the divisor.
SequenceReading ReadSeq(std::string_view text, std::size_t reportCapacity) {
    const CharTables& t = Tables();
    SequenceReading r;
    r.sequence.reserve(CheckSeqLen(text));
    std::uint64_t cCount = 0, gCount = 0;
    ForEachSequenceLetter(text, [&](char raw) {
        const auto u = static_cast<unsigned char>(raw);
        char c = t.lower[u];
        cCount += c == 'c';
        gCount += c == 'g';
        if (t.nonStandard[u]) {
            ++r.nonStandardTotal;
            // The size before push_back, plus 1, is the letter's 1-based position. A full report
            // stops growing while nonStandardTotal counts on.
            if (r.report.size() < reportCapacity) r.report.push_back({r.sequence.size() + 1, c});
            c = 'n';
        }
        r.sequence.push_back(c);
    });
    if (!r.sequence.empty()) r.gc = double(cCount + gCount) / double(r.sequence.size());
    return r;
}

namespace {

// The four bases keep their case, but a replacement is lower case: 'A' stays 'A' and 'R' becomes
// 'g'. Anything not listed, n included, becomes 'c'.
char FilterSlow(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'a': case 'c': case 'g': case 't': return c;
        case 'd': case 'w': return 'a';
        case 'k': case 'r': return 'g';
        default: return 'c';
    }
}

const std::array<char, 256>& FilterTable() {
    static const auto table = ByteTable<char>(FilterSlow);
    return table;
}

}  // namespace

char Filter(char c) { return FilterTable()[static_cast<unsigned char>(c)]; }

void FilterAll(std::string& s) {
    const auto& table = FilterTable();
    for (char& c : s) c = table[static_cast<unsigned char>(c)];
}
