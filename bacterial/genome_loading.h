// Loading vaskel's genome: both filtered strands, the GC fraction and the
// console lines of the reader.
#pragma once

#include <string>

struct Genome {
    std::string firstLine;  // the file's first line, for the result table
    std::string watson;     // filtered to a, c, g, t
    std::string crick;      // reverse complement, built before filtering
    double gc = 0.0;
};

// Reads the genome file, printing the reader's warnings and the non-standard
// base report. On failure prints the error and returns false.
bool LoadGenome(const std::string& path, Genome& genome);
