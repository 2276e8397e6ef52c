#include "genome_loading.h"

#include "console.h"
#include "genome_reader.h"
#include "strands.h"

namespace {

constexpr std::uint64_t LARGE_GENOME_LETTERS = 9999998;
constexpr std::size_t REPORT_CAPACITY = 1000;

void PrintNonStandardReport(const SequenceReading& r) {
    if (r.nonStandardTotal == 0) return;
    PrintLine("!!!NOTE: non-standard 15 DNA base codes of IUPAC-IUB. ");
    PrintLine(Format("!!!      total number: %llu", (unsigned long long)r.nonStandardTotal));
    for (const auto& e : r.report)
        PrintLine(Format("!!!      %llu : %c", (unsigned long long)e.position, e.letter));
    PrintLine("!!!      We have replaced these nonstandard bases with 'n'.");
}

void CantOpen(const std::string& path) {
    PrintError("");
    PrintError("ERROR!!! Can't open the genome data file '" + path + "'.");
}

}  // namespace

bool LoadGenome(const std::string& path, Genome& genome) {
    // The file is read once and kept: counting and loading work on the same
    // text, so a pipe or a file that changes meanwhile cannot disagree with itself.
    std::string text;
    if (!ReadWholeFile(path, text)) {
        CantOpen(path);
        return false;
    }
    const std::uint64_t letters = CheckSeqLen(text);
    if (letters > LARGE_GENOME_LETTERS)
        PrintLine("Warning : The genome sequence may be too large to deal with.");
    if (letters == 0) {
        CantOpen(path);
        return false;
    }
    SequenceReading reading = ReadSeq(text, REPORT_CAPACITY);
    PrintNonStandardReport(reading);
    genome.firstLine = FirstLine(text);
    genome.gc = reading.gc;
    genome.watson = std::move(reading.sequence);
    genome.crick = CrickStrand(genome.watson);
    FilterAll(genome.watson);
    FilterAll(genome.crick);
    return true;
}
