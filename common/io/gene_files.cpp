#include "io/gene_files.h"

#include <cinttypes>
#include <cstdint>

#include "io/console.h"
#include "io/file_checks.h"
#include "seq/genome_reader.h"
#include "seq/genetic_code.h"
#include "seq/strands.h"

namespace vaskel::inline io {

namespace {

void PrintCreateError(const std::string& name) { PrintError("ERROR!!! Can't create the file '" + name + "'."); }

// Letters 70 to a line; the last line also ends, so a multiple of 70 leaves an empty line.
void AppendWrapped(std::string& out, std::string_view letters) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        out += letters[i];
        if ((i + 1) % SEQUENCE_LINE_LETTERS == 0) out += '\n';
    }
    out += '\n';
}

// ", partial LR" after a header of a gene that runs off its segment (left and
// right ends along the genome); nothing for a complete gene.
std::string PartialNote(const GeneRecord& gene, const char* separator) {
    if (IsComplete(gene)) return "";
    const bool left = gene.strand == 'd' ? gene.open5 : gene.open3;
    const bool right = gene.strand == 'd' ? gene.open3 : gene.open5;
    return Format("%spartial=%d%d", separator, int(left), int(right));
}

std::string NucleotideRecords(const std::vector<GeneRecord>& genes, const Genome& genome) {
    std::string out;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const GeneRecord& gene = genes[k];
        out += Format(">Potential gene %zu:%" PRIu64 "..%" PRIu64 ", %" PRIu64 " bp", k + 1,
                      gene.start, gene.end, OrfLength(gene));
        out += PartialNote(gene, ", ") + "\n";
        AppendWrapped(out, OwnBases(genome, gene.start, gene.end, gene.strand));
    }
    return out;
}

std::string ProteinRecords(const std::vector<GeneRecord>& genes, const Genome& genome, const GeneticCode& geneticCode) {
    std::string out;
    std::string protein;
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const GeneRecord& gene = genes[k];
        const std::int64_t length = std::int64_t(OrfLength(gene));
        out += Format(">%zu|%" PRIu64 "..%" PRIu64 "|%" PRId64 "_aa", k + 1, gene.start, gene.end,
                      length / 3 - 1);
        out += PartialNote(gene, "|") + "\n";
        const std::string bases = OwnBases(genome, gene.start, gene.end, gene.strand);
        protein.clear();
        // Every codon but the final stop codon (a gene open at its 3' end has none).
        const std::int64_t last = gene.open3 ? length - 2 : length - 4;
        for (std::int64_t offset = 0; offset < last; offset += 3)
            protein += Translate(bases.data() + offset, geneticCode);
        AppendWrapped(out, protein);
    }
    return out;
}

// Appends the records to the named file, refreshes the fixed-name copy and
// prints the two "saved in" lines; or prints the error line and returns false.
bool SaveRecords(const std::string& records, const std::string& name, const char* copyName,
                 GeneFileOwner owner, const char* savedLine) {
    if (WriteWholeText(name, records, true) != FileWrite::Done) {
        PrintCreateError(name);
        return false;
    }
    // Copying a file onto itself would truncate it; the named file is the copy then.
    if (owner == GeneFileOwner::Vaskel && !IsSameFile(name, copyName) && !CopyFile(name, copyName))
        return false;
    PrintLine(savedLine);
    PrintLine(SavedName(name));
    return true;
}

bool WriteGeneFile(const std::vector<GeneRecord>& genes, const Genome& genome,
                   const std::string& resultName, GeneFileOwner owner) {
    return SaveRecords(NucleotideRecords(genes, genome), PrefixedName("gene_", resultName),
                       GENE_COPY_NAME, owner,
                       "Nuclotide acid sequences of predicted genes are saved in :");
}

bool WriteProteinFile(const std::vector<GeneRecord>& genes, const Genome& genome,
                      const std::string& resultName, const GeneticCode& geneticCode, GeneFileOwner owner) {
    return SaveRecords(ProteinRecords(genes, genome, geneticCode),
                       PrefixedName("protein_", resultName), PROTEIN_COPY_NAME, owner,
                       "Traslated amino acid sequences of predicted genes are saved in :");
}

}  // namespace

std::string PrefixedName(const std::string& prefix, const std::string& resultName) {
    const std::size_t slash = resultName.rfind('/');
    if (slash == std::string::npos) return prefix + resultName;
    return resultName.substr(0, slash + 1) + prefix + resultName.substr(slash + 1);
}

bool CopyFile(const std::string& source, const std::string& destination) {
    std::string text;
    if (!ReadWholeFile(source, text) ||
        WriteWholeText(destination, text, false) != FileWrite::Done) {
        PrintCreateError(destination);
        return false;
    }
    return true;
}

bool OutGeneSeq(const std::vector<GeneRecord>& genes, const Genome& genome,
                const std::string& resultName, GeneFileOwner owner) {
    return WriteGeneFile(genes, genome, resultName, owner);
}

bool OutProteinSeq(const std::vector<GeneRecord>& genes, const Genome& genome,
                   const std::string& resultName, const GeneticCode& geneticCode, GeneFileOwner owner) {
    return WriteProteinFile(genes, genome, resultName, geneticCode, owner);
}

}  // namespace vaskel::io
