// vaskel's result table: the report of the final genes appended to the result
// file. Failure: WriteResultTable returns false after its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/orf.h"

namespace vaskel::bacterial {

// The whole report: sequence line, column header, one row per gene, closing empty line.
// scoreColumn heads the last column ("Z_Index"; "Log_Odds" under --refine).
std::string ResultReport(const std::vector<GeneRecord>& genes, const std::string& genomeFirstLine,
                         const std::string& scoreColumn = "Z_Index");

// Appends the report to the result file and prints the gene count and the
// progress line. Returns true, or false after an error line when the file
// cannot be opened (console line) or written (error line).
[[nodiscard]] bool WriteResultTable(const std::vector<GeneRecord>& genes, const std::string& genomeFirstLine,
                                    const std::string& outputName, std::uint64_t geneMinLen,
                                    const std::string& scoreColumn = "Z_Index");

}  // namespace vaskel::bacterial
