/*
 * Formats the final genes as a fixed-width text table and appends it to the result file. The
 * report is built whole in memory before the file is touched, and the gene count is printed only
 * once the write has succeeded.
 */
#include "bacterial/default/result_table.h"

#include <cinttypes>

#include "io/console.h"
#include "io/file_checks.h"

namespace vaskel::bacterial {

namespace {

// A header of the form ">g..." is kept whole; any other first line is anonymous.
std::string SequenceLine(const std::string& genomeFirstLine) {
    // The size test comes first so that an empty or one-character line is never indexed past its
    // end. ">gi" is kept, while ">chr1" becomes the anonymous line.
    if (genomeFirstLine.size() >= 2 && genomeFirstLine[0] == '>' && genomeFirstLine[1] == 'g')
        return "        " + genomeFirstLine;
    return "         >An anonymous input sequence";
}

}  // namespace

std::string ResultReport(const std::vector<GeneRecord>& genes, const std::string& genomeFirstLine,
                         const std::string& scoreColumn) {
    std::string out = SequenceLine(genomeFirstLine) + "\n\n";
    // The header widths differ from the rows' six columns of 13, but both add up to 78 characters,
    // so the last column ends at the same place. Change them together.
    out += Format("%14s%13s%12s%15s%12s%12s\n\n", "No", "Start", "Stop", "Strand", "Length",
                  scoreColumn.c_str());
    for (std::size_t k = 0; k < genes.size(); ++k) {
        const GeneRecord& gene = genes[k];
        out += Format("%13zu%13" PRIu64 "%13" PRIu64 "%13s%13" PRIu64 "%13.5f\n", k + 1,
                      gene.start, gene.end, gene.strand == 'd' ? "+" : "-", OrfLength(gene),
                      gene.score);
    }
    out += '\n';
    return out;
}

bool WriteResultTable(const std::vector<GeneRecord>& genes, const std::string& genomeFirstLine,
                      const std::string& outputName, std::uint64_t geneMinLen, const std::string& scoreColumn) {
    switch (WriteWholeText(outputName, ResultReport(genes, genomeFirstLine, scoreColumn), true)) {
        case FileWrite::OpenFailed:
            PrintLine("\nERROR!!! Can't create the result file '" + outputName + "'.");
            return false;
        case FileWrite::WriteFailed:
            PrintError("\nERROR!!! Can't write the result file '" + outputName + "'.");
            return false;
        case FileWrite::Done:
            break;
    }
    // geneMinLen only fills in the message; the count is of all genes passed in, with no filtering
    // here.
    PrintLine(Format("The number of genes longer than %4" PRIu64 " bp recognized by vaskel:%7zu",
                     geneMinLen, genes.size()));
    PrintLine("Writing the result file   ..........................................");
    return true;
}

}  // namespace vaskel::bacterial
