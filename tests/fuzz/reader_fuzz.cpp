// Fuzz target: the genome reader on any bytes, plain or gzip-compressed, and
// the genome model built from what it reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "seq/genome.h"
#include "seq/genome_reader.h"
#include "seq/input_file.h"

using namespace vaskel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (IsGzip(text)) {
        std::string plain;
        if (!Gunzip(text, plain)) return 0;
        text = std::move(plain);
    }
    SequenceReading reading = ReadSeq(text, 1000);
    if (reading.sequence.size() != CheckSeqLen(text)) std::abort();
    double share = 0;
    HoldsNucleotides(reading, share);
    DuplicateRecordName(reading.records);
    const Genome genome = BuildGenome(std::move(reading), FirstLine(text));
    std::uint64_t covered = 0;
    for (const GenomeRecord& r : genome.records) covered += r.length;
    if (covered != genome.watson.size() || genome.crick.size() != genome.watson.size()) std::abort();
    for (const Segment& s : Segments(genome))
        if (s.begin >= s.end || s.end > genome.watson.size()) std::abort();
    return 0;
}
