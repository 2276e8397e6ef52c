// vaskel_v's report checks: the gene count line and outputs that must not be
// inputs. Failure: false after an error line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "scan/orf.h"

#include "viral/seed/viral_table.h"

namespace vaskel::viral {

// Prints the number of predicted genes.
void PrintGeneCount(std::uint32_t geneMinLen, std::size_t geneCount);

// False, after an error line, when the result file or a sequence file that
// the settings ask for is the genome file or the seed file itself.
bool OutputsAreNotInputs(const std::string& genomeName, const std::string& outputName,
                         const RunSettings& settings);

}  // namespace vaskel::viral
