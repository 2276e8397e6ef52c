// Loading vaskel's genome: records, gaps, both filtered strands, the GC
// fraction and the console lines of the reader. Failure: false after an error line.
#pragma once

#include <string>

#include "seq/genome.h"

namespace vaskel::bacterial {

// Reads the genome file ("-" for standard input, plain or gzip), printing the
// reader's warnings and the non-standard base report. On failure prints the
// error and returns false. The strands are built on threads threads.
bool LoadGenome(const std::string& path, Genome& genome, int threads);

}  // namespace vaskel::bacterial
