#include "viral/seed/viral_genome.h"

#include "viral/seed/VASKEL_V.h"
#include "io/console.h"
#include "seq/genome_reader.h"
#include "io/input_checks.h"
#include "seq/input_file.h"
#include "seq/strands.h"

namespace vaskel::viral {

namespace {

std::string FileName(const std::string& fileName, SequenceFileKind kind) {
    return (kind == SequenceFileKind::Genome ? "the genome data file '" : "the seed sequence file '") + fileName +
           "'";
}

}  // namespace

std::uint64_t CheckSeqLen(const std::string& fileName, SequenceFileKind kind, std::string& text, int threads) {
    std::uint64_t length = 0;
    const InputRead read = ReadInputFile(fileName, text);
    std::string problem;
    if (read == InputRead::TooLarge) problem = TooLargeProblem(FileName(fileName, kind));
    if (read == InputRead::Done) problem = RawTextProblem(text, FileName(fileName, kind));
    if (read == InputRead::Done && problem.empty()) {
        length = seq::CheckSeqLen(text, threads);
        if (length == 0) problem = NoSequenceProblem(text, FileName(fileName, kind));
    }
    if (length > MAX_SEQUENCE_LETTERS)
        PrintLine(" Warning : The genome sequence is too large to deal with.");
    if (read == InputRead::BadCompression) {
        PrintLine("");
        PrintLine("ERROR!!! The file '" + fileName + "' is a damaged or incomplete gzip file.");
    } else if (!problem.empty()) {
        PrintLine("");
        PrintLine(problem);
        length = 0;
    } else if (length == 0) {
        PrintLine("");
        if (kind == SequenceFileKind::Genome)
            PrintLine("ERROR!!! Can't open the genome data file: '" + fileName + "'.");
        else
            PrintLine("ERROR!!! Can't open the file contiaining seed ORFs sequence.");
    }
    return length;
}

bool ReadSeq(std::string_view text, const std::string& fileName, SequenceReading& reading, int threads) {
    reading = seq::ReadSeq(text, MAX_NONSTANDARD_CHARACTERS, threads);
    if (const std::string problem = ReadingProblem(reading, "the file '" + fileName + "'"); !problem.empty()) {
        PrintLine("");
        PrintLine(problem);
        return false;
    }
    // A protein or binary file holds many non-standard letters: it is named as
    // what it is before the count of them ends the run.
    if (double share = 0; !HoldsNucleotides(reading, share)) {
        PrintLine("");
        PrintLine(Format("ERROR!!! The file '%s' holds no nucleotide sequence: only %.0f%% of its "
                         "letters are A, C, G, T or N.", fileName.c_str(), 100 * share));
        return false;
    }
    if (reading.nonStandardTotal > MAX_NONSTANDARD_CHARACTERS) {
        PrintLine("!!! Note: there are two many non-standard DNA bases in the analyzed genome.");
        return false;
    }
    if (const std::string name = DuplicateRecordName(reading.records); !name.empty()) {
        PrintLine("");
        PrintLine("ERROR!!! Two records of the file '" + fileName + "' are named '" + name + "'.");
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
    if (const std::string note = EmptyRecordsNote(reading); !note.empty()) PrintLine(note);
    return true;
}

bool LoadGenome(std::string_view text, const std::string& fileName, Genome& genome, int threads) {
    SequenceReading reading;
    if (!ReadSeq(text, fileName, reading, threads)) return false;
    genome = BuildGenome(std::move(reading), FirstLine(text), threads);
    return true;
}

void PrintGenomeSummary(const Genome& genome) {
    PrintLine(Format("The number of base pairs in the analyzed genome:%20zu", genome.watson.size()));
    PrintLine(Format("The GC content of the genome:%38.4g%%", 100 * genome.gc));
}

}  // namespace vaskel::viral
