#include "refine.h"

#include <algorithm>

#include "console.h"
#include "phage_candidates.h"
#include "phage_gene_set.h"

namespace {

// The ORFs of the first training set: at least FIRST_TRAINING_MIN_LENGTH bases
// and complete, longest first, each overlapping none taken before it.
std::vector<std::size_t> FirstTrainingOrfs(const RecordStrands& strands, const std::vector<StrandOrf>& orfs) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < orfs.size(); ++i)
        if (!orfs[i].open5 && !orfs[i].open3 && orfs[i].end - orfs[i].begin >= FIRST_TRAINING_MIN_LENGTH)
            order.push_back(i);
    auto length = [&](std::size_t i) { return orfs[i].end - orfs[i].begin; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return length(x) > length(y); });
    std::vector<GeneCandidate> taken;
    std::vector<std::size_t> chosen;
    for (std::size_t i : order) {
        const GeneCandidate c = Placed(strands, orfs[i], orfs[i].begin, 0.0);
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const GeneCandidate& t) {
            return c.left <= t.right && t.left <= c.right;
        });
        if (!free) continue;
        taken.push_back(c);
        chosen.push_back(i);
    }
    return chosen;
}

HexamerCounts BackgroundCounts(const RecordStrands& strands) {
    HexamerCounts counts;
    CountBackground(strands.forward, counts);
    CountBackground(strands.reverse, counts);
    return counts;
}

struct Scored {
    std::vector<GeneCandidate> placed;  // parallel to the start choices
};

std::vector<GeneCandidate> ScoreChoices(const RecordStrands& strands, const std::vector<StrandOrf>& orfs,
                                        const std::vector<StartChoice>& choices, const PhageModel& model) {
    const std::vector<double> forwardSums = CodingSums(strands.forward, model.coding);
    const std::vector<double> reverseSums = CodingSums(strands.reverse, model.coding);
    std::vector<GeneCandidate> placed;
    placed.reserve(choices.size());
    for (const StartChoice& choice : choices) {
        const StrandOrf& orf = orfs[choice.orf];
        const std::vector<double>& sums = orf.forward ? forwardSums : reverseSums;
        const double score = StretchScore(sums, choice.begin, orf.end) +
                             StartScore(model.starts, StrandOf(strands, orf), choice.begin, choice.kind);
        placed.push_back(Placed(strands, orf, choice.begin, score));
    }
    return placed;
}

// The start model of the chosen genes: their codon usage against that of all
// start codons of their ORFs, and the motif of their upstream windows.
StartModel LearnStarts(const RecordStrands& strands, const std::vector<StrandOrf>& orfs,
                       const std::vector<StartChoice>& choices, const std::vector<std::size_t>& chosen) {
    std::array<double, 3> chosenKinds{}, allKinds{};
    std::vector<char> orfChosen(orfs.size(), 0);
    std::vector<std::string> windows;
    for (std::size_t k : chosen) {
        const StartChoice& c = choices[k];
        orfChosen[c.orf] = 1;
        if (c.kind == StartKind::Edge) continue;
        chosenKinds[int(c.kind)] += 1;
        windows.push_back(UpstreamWindow(StrandOf(strands, orfs[c.orf]), c.begin));
    }
    for (const StartChoice& c : choices)
        if (orfChosen[c.orf] && c.kind != StartKind::Edge) allKinds[int(c.kind)] += 1;
    StartModel model;
    model.kindScore = KindScores(chosenKinds, allKinds);
    model.motif = FindMotif(windows);
    return model;
}

HexamerCounts GeneCounts(const RecordStrands& strands, const std::vector<StrandOrf>& orfs,
                         const std::vector<StartChoice>& choices, const std::vector<std::size_t>& chosen) {
    HexamerCounts counts = BackgroundCounts(strands);
    for (std::size_t k : chosen) {
        const StrandOrf& orf = orfs[choices[k].orf];
        CountGene(StrandOf(strands, orf), choices[k].begin, orf.end, counts);
    }
    return counts;
}

GeneSetRules PhageRules() { return GeneSetRules{}; }

GeneRecord ToGeneRecord(const GenomeRecord& record, const StrandOrf& orf, const StartChoice& choice,
                        const GeneCandidate& c) {
    GeneRecord g;
    g.start = record.offset + c.left + 1;
    g.end = record.offset + c.right + 1;
    g.strand = orf.forward ? 'd' : 'c';
    g.score = c.score;
    g.vz[0] = c.score;
    g.open5 = choice.kind == StartKind::Edge;
    g.open3 = orf.open3;
    return g;
}

}  // namespace

CodonSet RefineCodonSet(const RunSettings& settings) {
    RunSettings all = settings;
    all.startType = 3;
    all.stopType = 3;
    return ViralCodonSet(all);
}

std::vector<GeneRecord> RefineGenes(const Genome& genome, const RunSettings& settings,
                                    std::vector<RecordRefinement>& report) {
    const CodonSet codons = RefineCodonSet(settings);
    std::vector<GeneRecord> genes;
    report.clear();
    for (std::size_t r = 0; r < genome.records.size(); ++r) {
        const RecordStrands strands = StrandsOfRecord(genome, r);
        const std::vector<StrandOrf> orfs =
            RecordOrfs(strands, codons, settings.geneMinLen, settings.extras.partial, settings.singleStrand);
        const std::vector<StartChoice> choices = StartChoices(strands, orfs, codons, settings.geneMinLen);
        // First model: the long ORFs, no start model.
        std::vector<std::size_t> firstSet = FirstTrainingOrfs(strands, orfs);
        HexamerCounts counts = BackgroundCounts(strands);
        for (std::size_t i : firstSet) CountGene(StrandOf(strands, orfs[i]), orfs[i].begin, orfs[i].end, counts);
        PhageModel model;
        model.coding = BuildCodingModel(counts);
        std::vector<GeneCandidate> placed = ScoreChoices(strands, orfs, choices, model);
        std::vector<std::size_t> chosen = BestGeneSet(placed, PhageRules());
        for (int round = 0; round < REFINE_ROUNDS; ++round) {
            model.coding = BuildCodingModel(GeneCounts(strands, orfs, choices, chosen));
            model.starts = LearnStarts(strands, orfs, choices, chosen);
            placed = ScoreChoices(strands, orfs, choices, model);
            chosen = BestGeneSet(placed, PhageRules());
        }
        RecordRefinement entry{"own", model.starts.motif.share > 0 ? MotifConsensus(model.starts.motif) : "",
                               chosen.size()};
        report.push_back(entry);
        for (std::size_t k : chosen)
            genes.push_back(ToGeneRecord(genome.records[r], orfs[choices[k].orf], choices[k], placed[k]));
    }
    return genes;
}

std::vector<GeneRecord> RefineStage(const Genome& genome, const RunSettings& settings) {
    std::vector<RecordRefinement> report;
    std::vector<GeneRecord> genes = RefineGenes(genome, settings, report);
    for (std::size_t r = 0; r < report.size(); ++r)
        PrintLine(Format("Refined record %s: model %s, motif %s, %zu genes", genome.records[r].name.c_str(),
                         report[r].source.c_str(), report[r].motif.empty() ? "none" : report[r].motif.c_str(),
                         report[r].genes));
    return genes;
}
