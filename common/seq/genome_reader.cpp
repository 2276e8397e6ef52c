#include "seq/genome_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string_view>

#include <sys/stat.h>

#include "util/byte_table.h"
#include "util/parallel_for.h"
#include "seq/strands.h"

namespace vaskel::inline seq {

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Read in blocks: the file may be a pipe, whose size is not known ahead;
    // a regular file's size is, and taken at once (no copy as the text grows).
    text.clear();
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(std::size_t(st.st_size) + 1);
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

// The reading is line by line: a line whose first character other than a
// blank is '>' is a header line, read whole; of every other line the ASCII
// letters are sequence letters. (A '>' elsewhere on a line is skipped as any
// other character is.) The text is cut into chunks of about CHUNK_BYTES, each
// ending after a line end (or at the text's end), so that the chunks can be
// read on their own; the cuts depend on the text alone.
constexpr std::size_t CHUNK_BYTES = std::size_t(1) << 20;

std::vector<std::size_t> ChunkCuts(std::string_view text) {
    std::vector<std::size_t> cuts{0};
    while (cuts.back() < text.size()) {
        const std::size_t from = cuts.back() + CHUNK_BYTES;
        if (from >= text.size()) {
            cuts.push_back(text.size());
            break;
        }
        const std::size_t eol = text.find('\n', from);
        cuts.push_back(eol == std::string_view::npos ? text.size() : eol + 1);
    }
    return cuts;
}

// Calls header(line) for every header line of [first, last) (its '>' and
// line end left out) and letters(begin, end) for the rest of every other
// line, in order; first lies at a line start.
template <typename Letters, typename Header>
void ForEachLine(std::string_view text, std::size_t first, std::size_t last, Letters letters, Header header) {
    const CharTables& t = Tables();
    const char* const base = text.data();
    std::size_t pos = first;
    while (pos < last) {
        const void* found = std::memchr(base + pos, '\n', last - pos);
        const std::size_t eol = found ? std::size_t(static_cast<const char*>(found) - base) : last;
        std::size_t p = pos;
        while (p < eol && t.kind[static_cast<unsigned char>(base[p])] == BLANK) ++p;
        if (p < eol && base[p] == '>')
            header(text.substr(p + 1, eol - p - 1));
        else
            letters(base + p, base + eol);
        pos = eol + 1;
    }
}

std::uint64_t CountLetters(std::string_view text, std::size_t first, std::size_t last) {
    const CharTables& t = Tables();
    std::uint64_t count = 0;
    ForEachLine(
        text, first, last,
        [&](const char* begin, const char* end) {
            for (const char* c = begin; c < end; ++c) count += t.kind[static_cast<unsigned char>(*c)] == LETTER;
        },
        [](std::string_view) {});
    return count;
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

std::uint64_t CheckSeqLen(std::string_view text, int threads) {
    const std::vector<std::size_t> cuts = ChunkCuts(text);
    std::vector<std::uint64_t> counts(cuts.size() - 1);
    ParallelFor(counts.size(), 1, threads, [&](std::size_t c, std::size_t) {
        counts[c] = CountLetters(text, cuts[c], cuts[c + 1]);
    });
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

namespace {

// What one chunk of the text holds: its records start at offsets within the
// chunk's letters, its report at positions within them (1-based).
struct ChunkReading {
    std::uint64_t letters = 0;
    std::uint64_t cCount = 0, gCount = 0, plainBases = 0, nonStandardTotal = 0;
    std::vector<NonStandardBase> report;
    std::vector<GenomeRecord> records;
    std::uint64_t longestHeader = 0, longestName = 0;
};

// Reads chunk [first, last) of the text into sequence from offset at.
void ReadChunk(std::string_view text, std::size_t first, std::size_t last, std::size_t reportCapacity,
               char* sequence, ChunkReading& r) {
    const CharTables& t = Tables();
    std::uint64_t n = 0;
    ForEachLine(
        text, first, last,
        [&](const char* begin, const char* end) {
            for (const char* p = begin; p < end; ++p) {
                const auto u = static_cast<unsigned char>(*p);
                if (t.kind[u] != LETTER) continue;
                char c = t.lower[u];
                r.cCount += c == 'c';
                r.gCount += c == 'g';
                r.plainBases += t.plainBase[u];
                if (t.nonStandard[u]) {
                    ++r.nonStandardTotal;
                    if (r.report.size() < reportCapacity) r.report.push_back({n + 1, c});
                    c = 'n';
                }
                sequence[n++] = c;
            }
        },
        [&](std::string_view line) {
            r.records.push_back(HeaderRecord(line, n));
            r.longestHeader = std::max<std::uint64_t>(r.longestHeader, line.size());
            r.longestName = std::max<std::uint64_t>(r.longestName, r.records.back().name.size());
        });
    r.letters = n;
}

}  // namespace

SequenceReading ReadSeq(std::string_view text, std::size_t reportCapacity, int threads) {
    const std::vector<std::size_t> cuts = ChunkCuts(text);
    const std::size_t chunks = cuts.size() - 1;
    // Each chunk's letters first, so that every chunk knows where its own go.
    std::vector<std::uint64_t> offsets(chunks + 1, 0);
    ParallelFor(chunks, 1, threads, [&](std::size_t c, std::size_t) {
        offsets[c + 1] = CountLetters(text, cuts[c], cuts[c + 1]);
    });
    std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());
    SequenceReading r;
    r.sequence.resize(offsets.back());
    std::vector<ChunkReading> parts(chunks);
    ParallelFor(chunks, 1, threads, [&](std::size_t c, std::size_t) {
        ReadChunk(text, cuts[c], cuts[c + 1], reportCapacity, r.sequence.data() + offsets[c], parts[c]);
    });
    std::uint64_t cCount = 0, gCount = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        ChunkReading& part = parts[c];
        cCount += part.cCount;
        gCount += part.gCount;
        r.plainBases += part.plainBases;
        r.nonStandardTotal += part.nonStandardTotal;
        for (const NonStandardBase& e : part.report)
            if (r.report.size() < reportCapacity) r.report.push_back({e.position + offsets[c], e.letter});
        r.headerLines += part.records.size();
        for (GenomeRecord& record : part.records) {
            record.offset += offsets[c];
            r.records.push_back(std::move(record));
        }
        r.longestHeader = std::max(r.longestHeader, part.longestHeader);
        r.longestName = std::max(r.longestName, part.longestName);
    }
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
    // Each letter's own base (n but for a, c, g, t) and its filtered complement, by byte.
    std::array<char, 256> own, filteredComplement;
    for (int c = 0; c < 256; ++c) {
        const char letter = char(c);
        own[c] = letter == 'a' || letter == 'c' || letter == 'g' || letter == 't' ? letter : 'n';
        filteredComplement[c] = filter[static_cast<unsigned char>(Complement(letter))];
    }
    // The Crick strand reads the Watson bases at the mirrored place, so the
    // Watson strand is filtered only after every chunk has read it.
    ParallelFor(n, BASE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        const char* watson = genome.watson.data();
        char* letters = genome.letters.data();
        char* crick = genome.crick.data();
        for (std::size_t i = first; i < last; ++i) {
            letters[i] = own[static_cast<unsigned char>(watson[i])];
            crick[i] = filteredComplement[static_cast<unsigned char>(watson[n - 1 - i])];
        }
    });
    ParallelFor(n, BASE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        char* watson = genome.watson.data();
        for (std::size_t i = first; i < last; ++i) watson[i] = filter[static_cast<unsigned char>(watson[i])];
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
