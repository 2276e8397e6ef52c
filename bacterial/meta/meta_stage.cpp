#include "meta_stage.h"

#include <map>
#include <string_view>

#include "console.h"
#include "model_choice.h"
#include "parallel_for.h"
#include "refine.h"
#include "refine_stage.h"

Genome RecordGenome(const Genome& genome, std::size_t record) {
    const GenomeRecord& r = genome.records[record];
    Genome g;
    g.firstLine = genome.firstLine;
    GenomeRecord own = r;
    own.offset = 0;
    g.records.push_back(own);
    for (const BaseRun& gap : genome.gaps)
        if (gap.start >= r.offset && gap.start < r.offset + r.length) g.gaps.push_back({gap.start - r.offset, gap.length});
    g.letters = genome.letters.substr(r.offset, r.length);
    g.watson = genome.watson.substr(r.offset, r.length);
    g.crick = genome.crick.substr(genome.crick.size() - r.offset - r.length, r.length);
    g.gc = PlainGc(g);
    return g;
}

MetaGenes FindMetaGenes(const Genome& genome, const VaskelSettings& settings, const std::vector<RefineModel>& models) {
    const std::size_t records = genome.records.size();
    MetaGenes out;
    out.chosen.assign(records, 0);
    std::vector<std::vector<GeneRecord>> perRecord(records);
    // One record keeps every thread for itself; many share them record by record.
    VaskelSettings own = settings;
    own.extras.threads = records == 1 ? settings.extras.threads : 1;
    ParallelFor(records, 1, records == 1 ? 1 : settings.extras.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const Genome g = RecordGenome(genome, k);
            const std::size_t m = ChooseModel(models, g.gc, CodingFits(g, models, own));
            out.chosen[k] = m;
            RefineResult result = PredictRefinedGenes(g, own, models[m]);
            for (GeneRecord& gene : result.genes) {
                gene.start += genome.records[k].offset;
                gene.end += genome.records[k].offset;
            }
            perRecord[k] = std::move(result.genes);
        }
    });
    for (auto& genes : perRecord) out.genes.insert(out.genes.end(), genes.begin(), genes.end());
    for (std::size_t i = 0; i < out.genes.size(); ++i) out.genes[i].id = i + 1;
    return out;
}

int RunMeta(const Genome& genome, const VaskelSettings& settings, const std::vector<RefineModel>& models,
            const std::string& genomeFile, const std::string& outputFile) {
    PrintLine(Format("Finding the genes of each record with the best fitting of %zu models   .....", models.size()));
    const MetaGenes found = FindMetaGenes(genome, settings, models);
    std::map<std::string_view, std::size_t> uses;
    for (std::size_t m : found.chosen) ++uses[models[m].name];
    std::string line = "Models chosen (records):";
    for (const auto& [name, count] : uses) line += Format(" %s %zu", std::string(name).c_str(), count);
    PrintLine(line);
    if (found.genes.empty()) PrintLine("Note: no record holds a gene that the models recognise.");
    return WriteRefinedOutputs(genome, found.genes, settings, genomeFile, outputFile,
                               {{"records", std::to_string(genome.records.size())}, {"meta", "yes"}});
}
