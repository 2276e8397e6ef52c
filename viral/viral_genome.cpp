#include "viral_genome.h"

#include "VASKEL_V.h"
#include "console.h"
#include "genome_reader.h"
#include "strands.h"

std::uint64_t CheckSeqLen(const std::string& fileName, SequenceFileKind kind, std::string& text) {
    std::uint64_t length = 0;
    if (ReadWholeFile(fileName, text)) length = CheckSeqLen(text);
    if (length > MAX_SEQUENCE_LETTERS)
        PrintLine(" Warning : The genome sequence is too large to deal with.");
    if (length == 0) {
        PrintLine("");
        if (kind == SequenceFileKind::Genome)
            PrintLine("ERROR!!! Can't open the genome data file: '" + fileName + "'.");
        else
            PrintLine("ERROR!!! Can't open the file contiaining seed ORFs sequence.");
    }
    return length;
}

bool ReadSeq(std::string_view text, std::string& sequence, double& gc) {
    SequenceReading reading = ReadSeq(text, MAX_NONSTANDARD_CHARACTERS);
    if (reading.nonStandardTotal > MAX_NONSTANDARD_CHARACTERS) {
        PrintLine("!!! Note: there are two many non-standard DNA bases in the analyzed genome.");
        return false;
    }
    if (!reading.report.empty()) {
        PrintLine("!!! NOTE: non-standard 15 DNA base codes of IUPAC-IUB. ");
        PrintLine(Format("!!!      total number: %zu", reading.report.size()));
        for (const NonStandardBase& entry : reading.report)
            PrintLine(Format("!!!      %llu : %c", static_cast<unsigned long long>(entry.position),
                             entry.letter));
        PrintLine("!!!      We have replaced these nonstandard bases with 'n'.");
    }
    sequence = std::move(reading.sequence);
    gc = reading.gc;
    return true;
}

bool LoadGenome(std::string_view text, ViralGenome& genome) {
    if (!ReadSeq(text, genome.watson, genome.gc)) return false;
    genome.crick = CrickStrand(genome.watson);
    FilterAll(genome.watson);
    FilterAll(genome.crick);
    return true;
}

void PrintGenomeSummary(const ViralGenome& genome) {
    PrintLine(Format("The number of base pairs in the analyzed genome:%20zu", genome.watson.size()));
    PrintLine(Format("The GC content of the genome:%38.4g%%", 100 * genome.gc));
}
