#include "bacterial/meta/meta_genes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "bacterial/meta/model_choice.h"
#include "bacterial/refine/refine.h"
#include "util/parallel_for.h"

namespace vaskel::bacterial {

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
    struct Found {
        std::vector<GeneRecord> genes;
        std::size_t chosen = 0;
    };
    const std::size_t records = genome.records.size();
    // One record keeps every thread for itself; many share them record by
    // record, the longest first so that a long record does not start last.
    VaskelSettings own = settings;
    own.extras.threads = records == 1 ? settings.extras.threads : 1;
    std::vector<Found> found = InOrder(
        records, records == 1 ? 1 : settings.extras.threads,
        [&](std::size_t k) { return genome.records[k].length; },
        [&](std::size_t k) {
            const Genome g = RecordGenome(genome, k);
            const LongOrfCodons codons = CountLongOrfCodons(g, own);
            std::vector<double> fits = CodingFits(codons, models);
            Found f;
            const std::size_t m = f.chosen = ChooseModel(models, g.gc, fits);
            // Its starts are ranked by the next models too, where they fit nearly as well.
            std::vector<SharedModel> startOthers;
            for (const ModelShare& p : StartPartners(models, g.gc, fits, m))
                startOthers.push_back({&models[p.model], p.share});
            // And by the model of the record's kind, which tells its reading frame best:
            // start sites and start codon usage belong to a phylum more than to a GC.
            if (const std::size_t kind = ChooseModel(models, g.gc, FrameFits(codons, models, own.geneticCode));
                kind != m) {
                auto there = std::find_if(startOthers.begin(), startOthers.end(),
                                          [&](const SharedModel& o) { return o.model == &models[kind]; });
                if (there == startOthers.end()) startOthers.push_back({&models[kind], FRAME_START_SHARE});
                else there->share = std::max(there->share, FRAME_START_SHARE);
            }
            // The runner-up's coding odds beside its own, in equal shares: a record of a
            // genome unlike any shipped one is read by the two models nearest to it.
            std::vector<const RefineModel*> others;
            fits[m] = -HUGE_VAL;
            if (const std::size_t r = ChooseModel(models, g.gc, fits); r != m && fits[r] != -HUGE_VAL)
                others.push_back(&models[r]);
            f.genes = PredictRefinedGenes(g, own, models[m], others, startOthers).genes;
            for (GeneRecord& gene : f.genes) {
                gene.start += genome.records[k].offset;
                gene.end += genome.records[k].offset;
            }
            return f;
        });
    MetaGenes out;
    for (Found& f : found) {
        out.genes.insert(out.genes.end(), f.genes.begin(), f.genes.end());
        out.chosen.push_back(f.chosen);
    }
    for (std::size_t i = 0; i < out.genes.size(); ++i) out.genes[i].id = i + 1;
    return out;
}

std::string ModelsChosenLine(const MetaGenes& found, const std::vector<RefineModel>& models) {
    std::map<std::string_view, std::size_t> uses;
    for (std::size_t m : found.chosen) ++uses[models[m].name];
    std::string line = "Models chosen (records):";
    for (const auto& [name, count] : uses) line += " " + std::string(name) + " " + std::to_string(count);
    return line;
}

}  // namespace vaskel::bacterial
