// Writes the --refine models vaskel --meta ships, each learnt from one
// genome's sequence by vaskel --refine's own unsupervised training (the
// model a --refine --save-model run writes), in order of GC: as the C++ source of the shipped
// text (--cpp) or as a model-set file for --meta --model (--set).
// usage: make_meta_models (--cpp OUT.cpp | --set OUT.models) SOURCE [SOURCE ...], each SOURCE
// NAME=GENOME.fna (NAME=A.fna+B.fna pools genomes) or a model-set file SET.models whose models it copies.
// The build target meta_models regenerates bacterial/meta/shipped_refine_model_text.cpp
// from the genomes of ../shared/data (see bacterial/CMakeLists.txt).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bacterial/gene_finder.h"
#include "bacterial/refine/refine_model_file.h"
#include "seq/genome_reader.h"

using namespace vaskel;
using namespace vaskel::bacterial;

namespace {

bool Learn(const std::string& argument, RefineModel& model) {
    const std::size_t eq = argument.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    // NAME=A.fna+B.fna pools the records of several genomes into one training genome.
    std::stringstream text;
    const std::string files = argument.substr(eq + 1);
    for (std::size_t from = 0; from <= files.size();) {
        const std::size_t to = std::min(files.find('+', from), files.size());
        std::ifstream in(files.substr(from, to - from), std::ios::binary);
        if (!in) return false;
        text << in.rdbuf();
        from = to + 1;
    }
    const Genome genome = BuildGenome(ReadSeq(text.str(), 0), FirstLine(text.str()));
    if (genome.records.empty()) return false;
    VaskelSettings settings;
    settings.extras.refine = true;
    FinderResult found = FindGenes(genome, settings, nullptr, "");
    if (found.status != FinderStatus::Ok || !found.refined) return false;
    model = std::move(found.refineModel);
    model.name = argument.substr(0, eq);
    return true;
}

// The set's text as a C++ string literal, one source line per line of text.
std::string CppSource(const std::string& text) {
    std::string out = "// Written by tools/make_meta_models.cpp; do not edit.\n#include \"bacterial/meta/shipped_refine_models.h\"\n\n"
                      "namespace vaskel::bacterial {\n\nconst char SHIPPED_REFINE_MODELS_TEXT[] =\n";
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find('\n', i);
        out += "    \"" + text.substr(i, end - i) + "\\n\"\n";
        i = end + 1;
    }
    return out + "    ;\n\n}  // namespace vaskel::bacterial\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 4 || (mode != "--cpp" && mode != "--set")) {
        std::fprintf(stderr, "usage: %s (--cpp OUT.cpp | --set OUT.models) NAME=GENOME.fna|SET.models ...\n",
                     argv[0]);
        return 2;
    }
    std::vector<RefineModel> models;
    for (int i = 3; i < argc; ++i) {
        const std::string source = argv[i];
        if (source.find('=') == std::string::npos && source.ends_with(".models")) {
            std::ifstream in(source, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::vector<RefineModel> read;
            if (const std::string error = ParseRefineModels(text.str(), read); !in || !error.empty()) {
                std::fprintf(stderr, "cannot read %s: %s\n", argv[i], in ? error.c_str() : "no such file");
                return 1;
            }
            for (RefineModel& model : read) models.push_back(std::move(model));
            continue;
        }
        RefineModel model;
        if (!Learn(argv[i], model)) {
            std::fprintf(stderr, "cannot learn from %s\n", argv[i]);
            return 1;
        }
        models.push_back(std::move(model));
    }
    std::stable_sort(models.begin(), models.end(), [](const RefineModel& a, const RefineModel& b) { return a.gc < b.gc; });
    const std::string text = RefineModelsText(models);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << (mode == "--cpp" ? CppSource(text) : text);
    out.close();
    return out ? 0 : 1;
}
