#include "viral/seed/gene_report.h"

#include <cinttypes>

#include "io/gene_files.h"

#include "io/console.h"
#include "io/file_checks.h"

namespace vaskel::viral {

void PrintGeneCount(std::uint32_t geneMinLen, std::size_t geneCount) {
    PrintLine(Format("The number of genes longer than %5u bp recognized by vaskel:%6zu", geneMinLen,
                     geneCount));
}

bool OutputsAreNotInputs(const std::string& genomeName, const std::string& outputName,
                         const RunSettings& settings) {
    struct Named {
        std::string name;
        const char* what;
    };
    std::vector<Named> outputs = {{outputName, "result file"}};
    if (settings.outNaSequence) outputs.push_back({PrefixedName("gene_", outputName), "sequence file"});
    if (settings.outAaSequence) outputs.push_back({PrefixedName("protein_", outputName), "sequence file"});
    for (const std::string& file : ExtraOutputFiles(settings.extras)) outputs.push_back({file, "output file"});
    std::vector<Named> inputs = {{genomeName, "genome data file"}};
    if (settings.seedFromFile) inputs.push_back({settings.seedFile, "seed sequence file"});
    for (const Named& out : outputs) {
        for (const Named& in : inputs) {
            if (!IsSameFile(out.name, in.name)) continue;
            PrintLine("");
            PrintLine("ERROR!!! The " + std::string(out.what) + " '" + out.name + "' is the " +
                      in.what + " itself; it would be overwritten.");
            return false;
        }
    }
    return true;
}

}  // namespace vaskel::viral
