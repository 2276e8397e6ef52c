// The files a run is going to write, checked together before any work, so
// that a run never ends late on a file it cannot write, and no output takes
// the place of another.
//
// Checked for every output: its folder exists and may be written in; the file
// itself is no folder and, when it exists, may be written; no two outputs lead
// to one file, by name, through a symbolic link or as hard links of one
// file; at most one output is standard output ("-"). Inputs are checked by
// the drivers (IsSameFile): an input exists, so links to it are found there.
// A refused plan comes back as its error line; nothing is printed or created.
#pragma once

#include <string>
#include <vector>

#include "io/run_options.h"

namespace vaskel::inline io {

struct PlannedOutput {
    std::string path;    // "-": standard output
    std::string what;    // its name in messages: "result file", "GFF3 file", ...
    std::string copyOf;  // a fixed-name copy may be the file it copies (vaskel's gene_na.txt)
};

// "" when the outputs can all be written and lead to different files; else
// the error line, beginning with "ERROR!!! ".
std::string CheckOutputPlan(const std::vector<PlannedOutput>& outputs);

// Appends the outputs of the long options (--gff, --faa, --fna, --plot,
// --save-model) that are set. Cannot fail.
void AddLongOptionOutputs(const ExtraOptions& options, std::vector<PlannedOutput>& outputs);

}  // namespace vaskel::io
