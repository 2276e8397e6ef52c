#include "seq/genome_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "util/byte_table.h"
#include "util/parallel_for.h"
#include "seq/strands.h"

namespace vaskel::inline seq {

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Read in blocks: the file may be a pipe, whose size is not known ahead.
    text.clear();
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

std::string FirstLine(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

namespace {

enum CharClass : unsigned char { SKIPPED, LETTER, BLANK, LINE_END, HEADER };

struct CharTables {
    CharClass kind[256];
    char lower[256];
    bool nonStandard[256];  // letters outside the 15 IUPAC nucleotide codes
    bool plainBase[256];    // a, c, g, t, u and n, either case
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
        // U stands for T in RNA: read as t, as neither non-standard nor 'n'.
        t.lower[(unsigned char)'u'] = t.lower[(unsigned char)'U'] = 't';
        for (char c : std::string_view("efijlopqxz")) {
            t.nonStandard[(unsigned char)c] = true;
            t.nonStandard[(unsigned char)(c - 'a' + 'A')] = true;
        }
        for (char c : std::string_view("acgtun")) {
            t.plainBase[(unsigned char)c] = true;
            t.plainBase[(unsigned char)(c - 'a' + 'A')] = true;
        }
        return t;
    }();
    return tables;
}

// Calls take(letter) for every sequence letter of a FASTA text, in order, and
// header(line) for every header line, its '>' and line end left out.
template <typename Take, typename Header>
void ForEachSequenceLetter(std::string_view text, Take take, Header header) {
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
                    header(text.substr(i + 1, eol == std::string_view::npos ? eol : eol - i - 1));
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The record a header line opens at a joined offset: its name is the line's first word.
GenomeRecord HeaderRecord(std::string_view line, std::uint64_t offset) {
    line = Trimmed(line);
    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && !IsBlank(line[wordEnd])) ++wordEnd;
    GenomeRecord record;
    record.name = std::string(line.substr(0, wordEnd));
    record.description = std::string(Trimmed(line.substr(wordEnd)));
    record.offset = offset;
    return record;
}

// Sets the record lengths, gives letters before the first header a record of
// their own, drops records without letters (counted in empty, the leading
// record of no letters left out) and names the nameless ones "record_K",
// K their place in the file, with a further "_2", "_3" ... where a real
// record has that name already.
void CloseRecords(std::vector<GenomeRecord>& records, std::uint64_t total, std::uint64_t& empty) {
    const bool leading = records.empty() || records.front().offset > 0;
    if (leading) records.insert(records.begin(), GenomeRecord{});
    for (std::size_t k = 0; k < records.size(); ++k)
        records[k].length = (k + 1 < records.size() ? records[k + 1].offset : total) - records[k].offset;
    std::vector<std::string_view> taken;
    for (const GenomeRecord& r : records)
        if (!r.name.empty()) taken.push_back(r.name);
    std::sort(taken.begin(), taken.end());
    std::vector<std::string> given;  // generated names, so two of them never clash either
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!records[k].name.empty()) continue;
        const std::string base = "record_" + std::to_string(k + 1);
        std::string name = base;
        for (int n = 2; std::binary_search(taken.begin(), taken.end(), name) ||
                        std::find(given.begin(), given.end(), name) != given.end();
             ++n)
            name = base + "_" + std::to_string(n);
        records[k].name = name;
        if (records[k].length > 0) given.push_back(name);
    }
    empty = std::size_t(std::count_if(records.begin() + (leading ? 1 : 0), records.end(),
                                      [](const GenomeRecord& r) { return r.length == 0; }));
    std::erase_if(records, [](const GenomeRecord& r) { return r.length == 0; });
}

}  // namespace

std::uint64_t CheckSeqLen(std::string_view text) {
    std::uint64_t count = 0;
    ForEachSequenceLetter(text, [&](char) { ++count; }, [](std::string_view) {});
    return count;
}

SequenceReading ReadSeq(std::string_view text, std::size_t reportCapacity) {
    const CharTables& t = Tables();
    SequenceReading r;
    r.sequence.reserve(CheckSeqLen(text));
    std::uint64_t cCount = 0, gCount = 0;
    const auto take = [&](char raw) {
        const auto u = static_cast<unsigned char>(raw);
        char c = t.lower[u];
        cCount += c == 'c';
        gCount += c == 'g';
        r.plainBases += t.plainBase[u];
        if (t.nonStandard[u]) {
            ++r.nonStandardTotal;
            if (r.report.size() < reportCapacity) r.report.push_back({r.sequence.size() + 1, c});
            c = 'n';
        }
        r.sequence.push_back(c);
    };
    ForEachSequenceLetter(text, take, [&](std::string_view line) {
        r.records.push_back(HeaderRecord(line, r.sequence.size()));
        ++r.headerLines;
        r.longestHeader = std::max<std::uint64_t>(r.longestHeader, line.size());
        r.longestName = std::max<std::uint64_t>(r.longestName, r.records.back().name.size());
    });
    CloseRecords(r.records, r.sequence.size(), r.emptyRecords);
    if (!r.sequence.empty()) r.gc = double(cCount + gCount) / double(r.sequence.size());
    return r;
}

namespace {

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

constexpr std::size_t BASE_CHUNK = 1 << 16;  // bases per chunk of the threads

}  // namespace

char Filter(char c) { return FilterTable()[static_cast<unsigned char>(c)]; }

void FilterAll(std::string& s) {
    const auto& table = FilterTable();
    for (char& c : s) c = table[static_cast<unsigned char>(c)];
}

bool HoldsNucleotides(const SequenceReading& reading, double& share) {
    share = reading.sequence.empty() ? 0.0 : double(reading.plainBases) / double(reading.sequence.size());
    return share >= NUCLEOTIDE_SHARE_MIN;
}

Genome BuildGenome(SequenceReading reading, std::string firstLine, int threads) {
    Genome genome;
    genome.firstLine = std::move(firstLine);
    genome.gc = reading.gc;
    genome.records = std::move(reading.records);
    genome.gaps = FindGaps(reading.sequence, genome.records);
    genome.watson = std::move(reading.sequence);
    const std::size_t n = genome.watson.size();
    genome.letters.assign(n, 'n');
    genome.crick.assign(n, 'n');
    const auto& filter = FilterTable();
    // The Crick strand reads the Watson bases at the mirrored place, so the
    // Watson strand is filtered only after every chunk has read it.
    ParallelFor(n, BASE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const char c = genome.watson[i];
            if (c == 'a' || c == 'c' || c == 'g' || c == 't') genome.letters[i] = c;
            genome.crick[i] = filter[static_cast<unsigned char>(Complement(genome.watson[n - 1 - i]))];
        }
    });
    ParallelFor(n, BASE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            genome.watson[i] = filter[static_cast<unsigned char>(genome.watson[i])];
    });
    return genome;
}

std::string DuplicateRecordName(const std::vector<GenomeRecord>& records) {
    std::vector<std::string_view> names;
    for (const GenomeRecord& r : records) names.push_back(r.name);
    std::sort(names.begin(), names.end());
    const auto twin = std::adjacent_find(names.begin(), names.end());
    return twin == names.end() ? "" : std::string(*twin);
}

}  // namespace vaskel::seq
