#include "io/input_checks.h"

#include <cctype>
#include <cstring>

#include "io/console.h"

namespace vaskel::inline io {

namespace {

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

std::string CompressionFormat(std::string_view text) {
    const auto begins = [&](std::string_view magic) { return text.substr(0, magic.size()) == magic; };
    if (begins(std::string_view("\xFD" "7zXZ\0", 6))) return "xz";
    if (begins("BZh") && text.size() > 3 && text[3] >= '1' && text[3] <= '9') return "bzip2";
    if (begins("\x28\xB5\x2F\xFD")) return "zstd";
    return "";
}

std::string RawTextProblem(std::string_view text, const std::string& file) {
    if (const std::string format = CompressionFormat(text); !format.empty())
        return "ERROR!!! " + Capitalised(file) + " is " + format + "-compressed; only gzip is read: " +
               "decompress it first, or compress it with gzip.";
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        return Format("ERROR!!! %s holds a NUL byte (at byte %zu): it is no text file.", Capitalised(file).c_str(),
                      std::size_t(static_cast<const char*>(nul) - text.data()) + 1);
    return "";
}

std::string NoSequenceProblem(std::string_view text, const std::string& file) {
    const bool blank = text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
    if (blank) return "ERROR!!! " + Capitalised(file) + " is empty.";
    const bool headers = text.find('>') != std::string_view::npos;
    if (headers) return "ERROR!!! " + Capitalised(file) + " holds header lines but no sequence after them.";
    return "ERROR!!! " + Capitalised(file) + " holds no sequence letters.";
}

std::string ReadingProblem(const SequenceReading& reading, const std::string& file) {
    if (reading.longestHeader > HEADER_LINE_MAX)
        return Format("ERROR!!! %s has a header line of %llu bytes; header lines may hold at most 1 MB.",
                      Capitalised(file).c_str(), (unsigned long long)reading.longestHeader);
    if (reading.longestName > RECORD_NAME_MAX)
        return Format("ERROR!!! %s has a record name of %llu bytes; record names may hold at most 64 kB.",
                      Capitalised(file).c_str(), (unsigned long long)reading.longestName);
    return "";
}

std::string EmptyRecordsNote(const SequenceReading& reading) {
    if (reading.emptyRecords == 0) return "";
    return Format("!!! Note: %llu header line(s) of the file have no sequence after them; they are left out.",
                  (unsigned long long)reading.emptyRecords);
}

std::string DraftNote(std::size_t records, bool partial) {
    if (records < 2 || partial) return "";
    return Format("!!! Note: the genome file holds %zu records, and every gene lies wholly inside one; for a "
                  "draft assembly, --partial lets genes run off record ends and up to gaps.", records);
}

std::string TooLargeProblem(const std::string& file) {
    return "ERROR!!! " + Capitalised(file) +
           " inflates to far more text than its size can hold as sequence (a compression bomb?); it is refused.";
}

}  // namespace vaskel::io
