// Every file a vaskel run is going to write, for the check before any work.
// Failure: the error line of CheckVaskelOutputs.
#pragma once

#include <string>
#include <vector>

#include "bacterial/default/options.h"
#include "io/output_plan.h"

namespace vaskel::bacterial {

// The result file, the sequence files of -n and -p with their fixed-name
// copies, the files of the essential-gene step (-e) and the long options' outputs.
std::vector<PlannedOutput> VaskelOutputs(const std::string& outputFile, const VaskelSettings& settings);

// "" when they can all be written (CheckOutputPlan), else the error line. The
// sequence files are named after the result file, so they need a result file
// with a name: with "-" (standard output) -n, -p and -e are refused.
std::string CheckVaskelOutputs(const std::string& outputFile, const VaskelSettings& settings);

}  // namespace vaskel::bacterial
