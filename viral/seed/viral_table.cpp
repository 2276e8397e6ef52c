#include "viral/seed/viral_table.h"

#include <cinttypes>

#include "io/console.h"
#include "io/file_checks.h"

namespace vaskel::viral {

namespace {

// Appends text to the result file; prints the error line of a failure.
bool AppendToResult(const std::string& outputName, std::string_view text, bool reportOpenFailure) {
    switch (WriteWholeText(outputName, text, true)) {
        case FileWrite::Done:
            return true;
        case FileWrite::OpenFailed:
            if (!reportOpenFailure) return false;
            PrintLine("");
            PrintLine("ERROR!!! Can't create the result file '" + outputName + "'.");
            return false;
        case FileWrite::WriteFailed:
            break;
    }
    PrintLine("");
    PrintLine("ERROR!!! Can't write the result file '" + outputName + "'.");
    return false;
}

}  // namespace

std::string TitleLine(std::string_view firstLine) {
    if (firstLine.size() >= 2 && firstLine[1] == 'g') return "         " + std::string(firstLine);
    return "         >An anonymous inout sequence";
}

std::string HeaderLine(const std::string& scoreColumn) {
    return Format("%14s%13s%12s%15s%12s%12s", "No", "Start", "Stop", "Strand", "Length", scoreColumn.c_str());
}

std::string GeneRow(int number, const GeneRecord& gene) {
    return Format("%13d%13" PRIu64 "%13" PRIu64 "%13s%13llu%13.5g", number, gene.start, gene.end,
                  gene.strand == 'd' ? "+" : "-",
                  static_cast<unsigned long long>(OrfLength(gene)), gene.vz[0]);
}

std::string GeneTable(const std::vector<GeneRecord>& genes, const std::string& scoreColumn) {
    std::string table = "\n" + HeaderLine(scoreColumn) + "\n\n";
    for (std::size_t i = 0; i < genes.size(); ++i)
        table += GeneRow(static_cast<int>(i + 1), genes[i]) + "\n";
    table += "\n";
    return table;
}

std::string NoGeneReport(std::string_view firstLine, const std::string& scoreColumn) {
    return "\n" + TitleLine(firstLine) + "\n\n" + HeaderLine(scoreColumn) + "\n\n";
}

bool OutTitleLine(std::string_view firstLine, const std::string& outputName) {
    return AppendToResult(outputName, TitleLine(firstLine) + "\n", true);
}

bool OutGenePosition(const std::vector<GeneRecord>& genes, const std::string& outputName) {
    if (!AppendToResult(outputName, GeneTable(genes), true)) return false;
    PrintLine("Chromosome positions of predicted genes are saved in :");
    PrintLine(SavedName(outputName));
    return true;
}

bool OutReport(std::string_view firstLine, const std::vector<GeneRecord>& genes, const std::string& outputName,
               const std::string& scoreColumn) {
    if (!AppendToResult(outputName, TitleLine(firstLine) + "\n" + GeneTable(genes, scoreColumn), true)) return false;
    PrintLine("Chromosome positions of predicted genes are saved in :");
    PrintLine(SavedName(outputName));
    return true;
}

void ReportNoGenes(std::string_view firstLine, const std::string& outputName, const std::string& scoreColumn) {
    PrintLine("!!!!!! NOTE: THERE ARE NO GENES FOUND IN THE SEQUENCE");
    AppendToResult(outputName, NoGeneReport(firstLine, scoreColumn), false);
}

}  // namespace vaskel::viral
