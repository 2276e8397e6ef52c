/*
 * Turns a genome file into a filled Genome or a refusal with an error line. LoadGenome puts the
 * text through a chain of checks, from raw bytes to letters to records, and each failed check
 * returns false at once. The caller's genome is assigned only after the last check, so a refused
 * file leaves it as it was.
 */
#include "bacterial/default/genome_loading.h"

#include "io/console.h"
#include "seq/genome_reader.h"
#include "io/input_checks.h"
#include "seq/input_file.h"

namespace vaskel::bacterial {

namespace {

// The warning starts at 9999999 letters and does not stop the run.
constexpr std::uint64_t LARGE_GENOME_LETTERS = 9999998;
constexpr std::size_t REPORT_CAPACITY = 1000;

void PrintNonStandardReport(const SequenceReading& r) {
    if (r.nonStandardTotal == 0) return;
    PrintLine("!!!NOTE: non-standard 15 DNA base codes of IUPAC-IUB. ");
    PrintLine(Format("!!!      total number: %llu", (unsigned long long)r.nonStandardTotal));
    // The total above comes from its own counter, not from the length of this list.
    for (const auto& e : r.report)
        PrintLine(Format("!!!      %llu : %c", (unsigned long long)e.position, e.letter));
    PrintLine("!!!      We have replaced these nonstandard bases with 'n'.");
}

void CantOpen(const std::string& path) {
    PrintError("");
    PrintError("ERROR!!! Can't open the genome data file '" + path + "'.");
}

// The check functions get this phrase to name the input in the problems they return, which Refuse
// prints as they are.
std::string GenomeFileName(const std::string& path) { return "the genome data file '" + path + "'"; }

// False, after an empty line and the error line.
bool Refuse(const std::string& problem) {
    PrintError("");
    PrintError(problem);
    return false;
}

}  // namespace

bool LoadGenome(const std::string& path, Genome& genome, int threads) {
    // The file is read once and kept: counting and loading work on the same
    // text, so a pipe or a file that changes meanwhile cannot disagree with itself.
    std::string text;
    switch (ReadInputFile(path, text)) {
        case InputRead::CannotOpen:
            CantOpen(path);
            return false;
        case InputRead::BadCompression:
            PrintError("");
            PrintError("ERROR!!! The genome data file '" + path + "' is a damaged or incomplete gzip file.");
            return false;
        case InputRead::TooLarge:
            return Refuse(TooLargeProblem(GenomeFileName(path)));
        case InputRead::Done:
            break;
    }
    if (const std::string problem = RawTextProblem(text, GenomeFileName(path)); !problem.empty())
        return Refuse(problem);
    const std::uint64_t letters = CheckSeqLen(text, threads);
    if (letters > LARGE_GENOME_LETTERS)
        PrintLine("Warning : The genome sequence may be too large to deal with.");
    // Text without any sequence letter stops here, before ReadSeq does its work.
    if (letters == 0) return Refuse(NoSequenceProblem(text, GenomeFileName(path)));
    SequenceReading reading = ReadSeq(text, REPORT_CAPACITY, threads);
    if (const std::string problem = ReadingProblem(reading, GenomeFileName(path)); !problem.empty())
        return Refuse(problem);
    // share is a fraction, so 0.42 is printed as 42%.
    if (double share = 0; !HoldsNucleotides(reading, share)) {
        PrintError("");
        PrintError(Format("ERROR!!! The genome data file '%s' holds no nucleotide sequence: only %.0f%% "
                          "of its letters are A, C, G, T or N.", path.c_str(), 100 * share));
        return false;
    }
    // An empty result means that no name occurs twice.
    if (const std::string name = DuplicateRecordName(reading.records); !name.empty()) {
        PrintError("");
        PrintError("ERROR!!! Two records of the genome data file '" + path + "' are named '" + name + "'.");
        return false;
    }
    // These notes wait until the checks have passed, so a refused file shows its error without
    // them.
    PrintNonStandardReport(reading);
    if (const std::string note = EmptyRecordsNote(reading); !note.empty()) PrintLine(note);
    // The reading is moved away here and must not be used afterwards; the first line is taken from
    // text, which is still whole.
    genome = BuildGenome(std::move(reading), FirstLine(text), threads);
    return true;
}

}  // namespace vaskel::bacterial
