// vaskel_v's gene position report: title line, table of the genes, and the
// no-gene report. Writers return false after an error line; builders cannot fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "seq/gene_record.h"

namespace vaskel::viral {

// The report's title line, without its line end: nine blanks and the genome
// file's first line when its second character is 'g', else an anonymous title.
std::string TitleLine(std::string_view firstLine);

// The table header line, without its line end.
// scoreColumn heads the last column ("VZ Score"; "Log Odds" under --refine).
std::string HeaderLine(const std::string& scoreColumn = "VZ Score");

// One table row, without its line end: number, start, end, strand sign, length, VZ score.
std::string GeneRow(int number, const GeneRecord& gene);

// The table as OutGenePosition appends it: empty line, header, empty line, rows, empty line.
std::string GeneTable(const std::vector<GeneRecord>& genes, const std::string& scoreColumn = "VZ Score");

// The whole report of a genome without genes.
std::string NoGeneReport(std::string_view firstLine, const std::string& scoreColumn = "VZ Score");

// Appends the title line to the result file. False, after an error line, when
// the file cannot be opened or written.
bool OutTitleLine(std::string_view firstLine, const std::string& outputName);

// Appends the table to the result file and prints where it is. False, after
// an error line, when the file cannot be opened or written.
bool OutGenePosition(const std::vector<GeneRecord>& genes, const std::string& outputName);

// Appends the title line and the table to the result file in one piece, and
// prints where they are. False, after an error line, when the file cannot be
// opened or written (it then keeps its old content).
bool OutReport(std::string_view firstLine, const std::vector<GeneRecord>& genes, const std::string& outputName,
               const std::string& scoreColumn = "VZ Score");

// The no-gene path: prints the note and appends the no-gene report to the
// result file (a file that cannot be opened receives nothing, silently).
void ReportNoGenes(std::string_view firstLine, const std::string& outputName,
                   const std::string& scoreColumn = "VZ Score");

}  // namespace vaskel::viral
