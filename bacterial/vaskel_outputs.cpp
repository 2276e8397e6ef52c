/*
 * Turns the result file name and the chosen options into one list of planned outputs and has that
 * list checked as a whole. The driver walks the same list to make sure that no output is an input
 * file, so a file written by the run but left out here would escape both checks.
 */
#include "bacterial/vaskel_outputs.h"

#include "io/gene_files.h"

namespace vaskel::bacterial {

std::vector<PlannedOutput> VaskelOutputs(const std::string& outputFile, const VaskelSettings& settings) {
    std::vector<PlannedOutput> outputs = {{outputFile, "result file", ""}};
    if (settings.outNaSequence) {
        const std::string gene = PrefixedName("gene_", outputFile);
        outputs.push_back({gene, "gene file of -n", ""});
        // The third field names the file this one is copied from; it stays empty for an output
        // that is no copy.
        outputs.push_back({GENE_COPY_NAME, "copy of the gene file", gene});
    }
    // With -p and -e together the protein file is still listed once.
    if (settings.outAaSequence || settings.outEssential) {
        const std::string protein = PrefixedName("protein_", outputFile);
        outputs.push_back({protein, "protein file of -p", ""});
        outputs.push_back({PROTEIN_COPY_NAME, "copy of the protein file", protein});
    }
    if (settings.outEssential) {
        outputs.push_back({"essential_genes.txt", "file of the essential-gene step", ""});
        outputs.push_back({"essential_genes_result.txt", "result of the essential-gene step", ""});
    }
    AddLongOptionOutputs(settings.extras, outputs);
    return outputs;
}

std::string CheckVaskelOutputs(const std::string& outputFile, const VaskelSettings& settings) {
    if (outputFile == "-" && (settings.outNaSequence || settings.outAaSequence || settings.outEssential))
        return "ERROR!!! -n, -p and -e name their files after the result file, and '-' (standard output) "
               "is no file name: name the result file, or use --fna and --faa.";
    return CheckOutputPlan(VaskelOutputs(outputFile, settings));
}

}  // namespace vaskel::bacterial
