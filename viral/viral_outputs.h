// Every file a vaskel_v run is going to write, for the check before any work.
// Failure: the error line of CheckViralOutputs.
#pragma once

#include <string>
#include <vector>

#include "viral/seed/VASKEL_V.h"
#include "io/output_plan.h"

namespace vaskel::viral {

// The result file, the sequence files of -n and -p and the long options' outputs.
std::vector<PlannedOutput> ViralOutputs(const std::string& outputName, const RunSettings& settings);

// "" when they can all be written (CheckOutputPlan), else the error line; -n
// and -p need a result file with a name (not "-", standard output).
std::string CheckViralOutputs(const std::string& outputName, const RunSettings& settings);

}  // namespace vaskel::viral
