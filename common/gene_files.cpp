/*
 * Writes the predicted genes as nucleotide or protein records in FASTA form. The public overloads
 * lead to shared templates, which build the whole text in memory and hand it to one saving
 * routine. That routine writes the named file, refreshes the fixed-name copy when the owner is
 * Vaskel, and then prints where the file was saved. The owner also decides which stream takes the
 * error line.
 */
#include "gene_files.h"

#include <cinttypes>
#include <cstdint>

#include "console.h"
#include "file_checks.h"
#include "genome_reader.h"
#include "strands.h"

namespace {

// For the Vaskel owner the line goes to standard error; for another owner it goes through
// PrintLine with the normal console output.
void PrintCreateError(const std::string& name, GeneFileOwner owner) {
    const std::string line = "ERROR!!! Can't create the file '" + name + "'.";
    owner == GeneFileOwner::Vaskel ? PrintError(line) : PrintLine(line);
}

// Letters 70 to a line; the last line also ends, so a multiple of 70 leaves an empty line.
void AppendWrapped(std::string& out, std::string_view letters) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        out += letters[i];
        if ((i + 1) % SEQUENCE_LINE_LETTERS == 0) out += '\n';
    }
    // After 140 letters the loop has already ended the second line, so this adds an empty one. An
    // empty sequence still gives one line end.
    out += '\n';
}

// Records are numbered from 1 in the order of the vector, so the caller's order decides the
// numbers. ProteinRecords counts the same way, and equal gene lists get equal numbers in both
// files.
std::string NucleotideRecords(const auto& genes, std::string_view watson, std::string_view crick) {
    std::string out;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const auto& gene = genes[k];
        out += Format(">Potential gene %zu:%" PRIu64 "..%" PRIu64 ", %" PRIu64 " bp\n", k + 1,
                      std::uint64_t(gene.start), std::uint64_t(gene.end), OrfLength(gene));
        AppendWrapped(out, GeneSequence(gene, watson, crick));
    }
    return out;
}

std::string ProteinRecords(const auto& genes, std::string_view watson, std::string_view crick,
                           char mycoplasmaSign) {
    std::string out;
    std::string protein;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const auto& gene = genes[k];
        // Signed, so that length - 4 in the loop below goes negative for a very short gene and
        // nothing is translated; unsigned it would wrap to a huge bound. For 90 bases the offsets
        // run from 0 to 84, which gives 29 amino acids, the same as 90 / 3 - 1 in the header; the
        // stop codon at offset 87 is left out.
        const std::int64_t length = std::int64_t(OrfLength(gene));
        out += Format(">%zu|%" PRIu64 "..%" PRIu64 "|%" PRId64 "_aa\n", k + 1,
                      std::uint64_t(gene.start), std::uint64_t(gene.end), length / 3 - 1);
        const std::string_view bases = GeneSequence(gene, watson, crick);
        protein.clear();
        // Every codon but the final stop codon.
        for (std::int64_t offset = 0; offset < length - 4; offset += 3)
            protein += Translate(bases.data() + offset, mycoplasmaSign);
        AppendWrapped(out, protein);
    }
    return out;
}

// Appends the records to the named file, refreshes the fixed-name copy and
// prints the two "saved in" lines; or prints the error line and returns false.
bool SaveRecords(const std::string& records, const std::string& name, const char* copyName,
                 GeneFileOwner owner, const char* savedLine) {
    // The named file must be complete before the copy is made, since CopyFile reads it back from
    // disk. If the copy fails, the named file stays, but the result is false and no "saved in"
    // line appears.
    if (WriteWholeText(name, records, true) != FileWrite::Done) {
        PrintCreateError(name, owner);
        return false;
    }
    // Copying a file onto itself would truncate it; the named file is the copy then.
    if (owner == GeneFileOwner::Vaskel && !IsSameFile(name, copyName) && !CopyFile(name, copyName))
        return false;
    PrintLine(savedLine);
    PrintLine(SavedName(name));
    return true;
}

bool WriteGeneFile(const auto& genes, std::string_view watson, std::string_view crick,
                   const std::string& resultName, GeneFileOwner owner) {
    return SaveRecords(NucleotideRecords(genes, watson, crick), "gene_" + resultName,
                       GENE_COPY_NAME, owner,
                       "Nuclotide acid sequences of predicted genes are saved in :");
}

bool WriteProteinFile(const auto& genes, std::string_view watson, std::string_view crick,
                      const std::string& resultName, char mycoplasmaSign, GeneFileOwner owner) {
    return SaveRecords(ProteinRecords(genes, watson, crick, mycoplasmaSign),
                       "protein_" + resultName, PROTEIN_COPY_NAME, owner,
                       "Traslated amino acid sequences of predicted genes are saved in :");
}

}  // namespace

// The source is read completely before the destination is opened for writing. A failure on either
// side gives the same error line, which names the destination.
bool CopyFile(const std::string& source, const std::string& destination) {
    std::string text;
    if (!ReadWholeFile(source, text) ||
        WriteWholeText(destination, text, false) != FileWrite::Done) {
        PrintCreateError(destination, GeneFileOwner::Vaskel);
        return false;
    }
    return true;
}

// Plain overloads for the two gene types let the templates stay private to this source file; a
// further gene type needs its own overload here.
bool OutGeneSeq(const std::vector<SeedOrfType>& genes, std::string_view watson,
                std::string_view crick, const std::string& resultName, GeneFileOwner owner) {
    return WriteGeneFile(genes, watson, crick, resultName, owner);
}

bool OutGeneSeq(const std::vector<OrfType>& genes, std::string_view watson,
                std::string_view crick, const std::string& resultName, GeneFileOwner owner) {
    return WriteGeneFile(genes, watson, crick, resultName, owner);
}

bool OutProteinSeq(const std::vector<SeedOrfType>& genes, std::string_view watson,
                   std::string_view crick, const std::string& resultName,
                   char mycoplasmaSign, GeneFileOwner owner) {
    return WriteProteinFile(genes, watson, crick, resultName, mycoplasmaSign, owner);
}

bool OutProteinSeq(const std::vector<OrfType>& genes, std::string_view watson,
                   std::string_view crick, const std::string& resultName,
                   char mycoplasmaSign, GeneFileOwner owner) {
    return WriteProteinFile(genes, watson, crick, resultName, mycoplasmaSign, owner);
}
