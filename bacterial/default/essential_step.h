// Option -e: the fixed-name protein file and the two outside essential-gene tools.
// Failure is false after a warning, or RunProgram's negative results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "seq/genome.h"
#include "bacterial/default/options.h"
#include "scan/orf.h"

namespace vaskel::bacterial {

// What the -p writer has done with the protein file before the step.
enum class ProteinCopy { NotWritten, Written, WriteFailed };

// RunProgram's results besides an exit status.
inline constexpr int PROGRAM_NOT_STARTED = -1;
inline constexpr int PROGRAM_SIGNALLED = -2;

// Runs a program with these arguments (the first names the program, looked up
// on the search path unless it holds a '/') without a shell, and waits for it.
// Returns its exit status, PROGRAM_NOT_STARTED or PROGRAM_SIGNALLED.
int RunProgram(const std::vector<std::string>& arguments);

// "python" when the search path holds one, else "python3".
std::string PythonInterpreter();

// Writes "protein_aa.txt" when the -p writer has not, runs the two tools one
// after the other and prints the step's lines. Returns false, without naming
// the result file, when the protein file could not be written or a tool could
// not run or failed (each gives a warning).
bool EssentialStep(const std::vector<GeneRecord>& genes, const Genome& genome,
                   const std::string& outputName, const GeneticCode& geneticCode, ProteinCopy proteins);

// The optional writers of a run in order: -n, -p, then -e. Returns false when
// any file could not be written (the run then ends with status 255).
bool WriteRequestedFiles(const std::vector<GeneRecord>& genes, const Genome& genome,
                         const std::string& outputName, const VaskelSettings& settings);

}  // namespace vaskel::bacterial
