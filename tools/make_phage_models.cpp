// Writes viral/refine/shipped_model_tables.cpp: the models vaskel_v --refine ships,
// each learnt from one genome's sequence by the program's own unsupervised
// training (TrainOwnModel on the genome's first record), in order of GC.
// usage: make_phage_models OUTPUT.cpp NAME=GENOME.fna [NAME=GENOME.fna ...]
//    or: make_phage_models --model-set OUTPUT [--shipped] [NAME=GENOME.fna ...]
// The second form writes the models as a set file that vaskel_v --refine
// --phage-models reads in place of the shipped ones; --shipped puts the
// shipped models in it as they are (so a benchmark can leave a phage's own
// sequence out of them, or a user add the phages he studies).
// The shipped tables are written from the bundled lambda genome and four
// shared phage sequences (their sequences only), spanning GC 0.30 to 0.62, by
// `cmake --build build --target phage_model_tables` (the list of phages is in
// tools/make_phage_tables.sh); the test shipped_model_tables checks that the
// committed file is what this program writes.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "seq/genome_reader.h"
#include "viral/refine/phage_model_set_file.h"
#include "viral/refine/refine.h"
#include "viral/refine/shipped_models.h"

using namespace vaskel;
using namespace vaskel::viral;

namespace {

struct Learnt {
    std::string name;
    double gc;
    PhageModel model;
};

bool Learn(const std::string& argument, Learnt& learnt) {
    const std::size_t eq = argument.find('=');
    if (eq == std::string::npos) return false;
    std::ifstream in(argument.substr(eq + 1));
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const Genome genome = BuildGenome(ReadSeq(text.str(), 1000000), FirstLine(text.str()));
    if (genome.records.empty()) return false;
    const RunSettings settings;
    learnt.name = argument.substr(0, eq);
    learnt.gc = genome.gc;
    learnt.model = TrainOwnModel(PrepareRecord(genome, 0, settings));
    return true;
}

void WriteNumbers(std::FILE* out, const double* values, int count) {
    for (int i = 0; i < count; ++i) std::fprintf(out, "%#.6gf,%s", values[i], i % 8 == 7 ? "\n" : " ");
}

void WriteModel(std::FILE* out, const Learnt& m, std::size_t index) {
    const MotifModel& motif = m.model.starts.motif;
    std::fprintf(out, "    {\"%s\", %.6g, LOG_RATIO_%zu,\n     {", m.name.c_str(), m.gc, index);
    for (double v : m.model.starts.codon) std::fprintf(out, "%#.6gf, ", v);
    std::fprintf(out, "},\n     {");
    for (const auto& place : MotifRows(motif)) {
        std::fprintf(out, "{");
        for (double v : place) std::fprintf(out, "%#.6gf, ", v);
        std::fprintf(out, "}, ");
    }
    std::fprintf(out, "},\n     {");
    for (double v : PlaceChances(motif)) std::fprintf(out, "%#.6gf, ", v);
    std::fprintf(out, "},\n     %#.6gf, {", motif.share);
    for (double v : motif.background) std::fprintf(out, "%#.6gf, ", v);
    std::fprintf(out, "},\n     {");
    for (double v : m.model.geneLengths) std::fprintf(out, "%#.6gf, ", v);
    std::fprintf(out, "},\n     {");
    for (double v : ShippedLayout(m.model.rules)) std::fprintf(out, "%#.6gf, ", v);
    std::fprintf(out, "}},\n");
}

}  // namespace

int main(int argc, char** argv) {
    const bool asSet = argc > 1 && std::string(argv[1]) == "--model-set";
    const int first = asSet ? 2 : 1;  // the output's argument
    const bool withShipped = asSet && argc > 3 && std::string(argv[3]) == "--shipped";
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT.cpp NAME=GENOME.fna [...]\n   or: %s --model-set OUTPUT [--shipped] "
                     "[NAME=GENOME.fna ...]\n",
                     argv[0], argv[0]);
        return 2;
    }
    std::vector<Learnt> models;
    if (withShipped)
        for (const ShippedModel& m : ShippedModels()) models.push_back({m.name, m.gc, ToPhageModel(m)});
    for (int i = first + 1 + (withShipped ? 1 : 0); i < argc; ++i) {
        Learnt learnt;
        if (!Learn(argv[i], learnt)) {
            std::fprintf(stderr, "cannot learn from %s\n", argv[i]);
            return 1;
        }
        models.push_back(learnt);
    }
    std::stable_sort(models.begin(), models.end(), [](const Learnt& a, const Learnt& b) { return a.gc < b.gc; });
    std::FILE* out = std::fopen(argv[first], "w");
    if (!out) return 1;
    if (asSet) {
        std::fprintf(out, "%s\n", PHAGE_MODEL_SET_HEADER);
        for (const Learnt& m : models) std::fputs(PhageModelText(m.name, m.gc, m.model).c_str(), out);
        return std::fclose(out) == 0 ? 0 : 1;
    }
    std::fprintf(out, "// Written by tools/make_phage_models.cpp; do not edit.\n#include \"viral/refine/shipped_models.h\"\n\nnamespace vaskel::viral {\n\nnamespace {\n\n");
    for (std::size_t k = 0; k < models.size(); ++k) {
        std::fprintf(out, "// %s\nconstexpr float LOG_RATIO_%zu[HEXAMER_COUNT] = {\n", models[k].name.c_str(), k);
        WriteNumbers(out, models[k].model.coding.logRatio.data(), HEXAMER_COUNT);
        std::fprintf(out, "};\n\n");
    }
    std::fprintf(out, "constexpr ShippedModel MODELS[] = {\n");
    for (std::size_t k = 0; k < models.size(); ++k) WriteModel(out, models[k], k);
    std::fprintf(out, "};\n\n}  // namespace\n\nstd::span<const ShippedModel> ShippedModels() { return MODELS; }\n\n}  // namespace vaskel::viral\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
