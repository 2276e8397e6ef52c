/*
 * Turns the run's settings into a list of planned files, then has that list checked as a whole, so
 * a problem shows up as one error line.
 */
#include "viral/viral_outputs.h"

#include "io/gene_files.h"

namespace vaskel::viral {

std::vector<PlannedOutput> ViralOutputs(const std::string& outputName, const RunSettings& settings) {
    std::vector<PlannedOutput> outputs = {{outputName, "result file", ""}};
    if (settings.outNaSequence) outputs.push_back({PrefixedName("gene_", outputName), "gene file of -n", ""});
    if (settings.outAaSequence) outputs.push_back({PrefixedName("protein_", outputName), "protein file of -p", ""});
    AddLongOptionOutputs(settings.extras, outputs);
    return outputs;
}

std::string CheckViralOutputs(const std::string& outputName, const RunSettings& settings) {
    // Tested before the plan is built, because -n and -p derive their names from outputName; "-"
    // without them goes on to CheckOutputPlan.
    if (outputName == "-" && (settings.outNaSequence || settings.outAaSequence))
        return "ERROR!!! -n and -p name their files after the result file, and '-' (standard output) "
               "is no file name: name the result file, or use --fna and --faa.";
    return CheckOutputPlan(ViralOutputs(outputName, settings));
}

}  // namespace vaskel::viral
