#include "bacterial/default/start_relocation.h"

#include <cstdint>
#include <span>
#include <utility>

#include "bacterial/default/fisher.h"
#include "util/parallel_for.h"
#include "bacterial/default/start_candidates.h"
#include "bacterial/default/start_constants.h"
#include "bacterial/default/start_scoring.h"

namespace vaskel::bacterial {

namespace {

using Coefficients = std::array<double, START_FEATURES + 1>;

// What every candidate search of the stage reads.
struct StartContext {
    std::string_view watson;
    std::string_view crick;
    const double* coding;    // the 10 coding-zone coefficients
    const CodonSet* codons;  // start and stop codons of the scans
    const std::vector<Segment>* segments;
    int threads;  // the genes' lists are built and scored on these
};

constexpr std::size_t GENE_CHUNK = 32;  // genes per chunk of the threads

// One active gene per ORF record, numbered from 1 in array order.
std::vector<GeneType> MakeGenes(const std::vector<GeneRecord>& orfs, const StartContext& ctx) {
    const std::uint64_t length = ctx.watson.size();
    std::vector<GeneType> genes(orfs.size());
    for (std::size_t i = 0; i < orfs.size(); ++i) {
        genes[i].sourceIndex = genes[i].activeIndex = i + 1;
        genes[i].start = orfs[i].start;
        genes[i].end = orfs[i].end;
        genes[i].strand = orfs[i].strand;
        const Segment& segment = SegmentAt(*ctx.segments, orfs[i].start - 1);
        genes[i].lowestStart = orfs[i].strand == 'd' ? segment.begin + 1 : length - segment.end + 1;
    }
    return genes;
}

// Drops the genes that fail the switched-on checks; the eligible ones keep the order CheckSpecial leaves.
void KeepEligible(std::vector<GeneType>& genes, const StartContext& ctx, const std::array<int, 3>& checks) {
    std::array<std::uint64_t, 3> excluded{};
    genes.resize(CheckSpecial(ctx.watson, ctx.crick, genes, checks, excluded));
}

// A gene's candidate list with the features that do not depend on the upstream window.
StartList CandidatesOf(const GeneType& gene, const StartContext& ctx) {
    const std::uint64_t length = ctx.watson.size();
    const std::string_view strand = StrandString(gene, ctx.watson, ctx.crick);
    StartList list = FindStart(strand, StrandStart(gene, length), StrandEnd(gene, length), DOWNSTREAM_RATIO,
                               MAX_START_CANDIDATES, *ctx.codons, ctx.coding, gene.lowestStart);
    SetZSlopes(list, strand);
    return list;
}

// Builds every gene's list; returns the number of candidates of all genes.
std::size_t BuildLists(std::vector<GeneType>& genes, const StartContext& ctx) {
    ParallelFor(genes.size(), GENE_CHUNK, ctx.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) genes[i].startList = CandidatesOf(genes[i], ctx);
    });
    std::size_t total = 0;
    for (const GeneType& gene : genes) total += gene.startList.size();
    return total;
}

void SetWindow(std::vector<GeneType>& genes, const StartContext& ctx, UpstreamWindow window) {
    ParallelFor(genes.size(), GENE_CHUNK, ctx.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            SetWindowSlopes(genes[i].startList, StrandString(genes[i], ctx.watson, ctx.crick), window);
    });
}

// Trains on the genes' own starts (class A) against all their other candidates
// (class B) with the first n features over the given window.
bool TrainOnWindow(std::vector<GeneType>& genes, const StartContext& ctx, UpstreamWindow window, unsigned n,
                   Coefficients& coefficients) {
    SetWindow(genes, ctx, window);
    std::vector<double> trueRows, falseRows;
    for (const GeneType& gene : genes)
        for (std::size_t i = 0; i < gene.startList.size(); ++i) {
            const auto features = StartFeatures(gene.startList[i]);
            std::vector<double>& rows = i == 0 ? trueRows : falseRows;
            rows.insert(rows.end(), features.begin(), features.end());
        }
    return FisherStart(trueRows.size() / START_FEATURES, falseRows.size() / START_FEATURES, trueRows.data(),
                       falseRows.data(), n, coefficients.data());
}

// Number of genes whose own start scores highest.
std::size_t CountOwnStarts(std::vector<GeneType>& genes, const Coefficients& coefficients, unsigned n) {
    std::size_t count = 0;
    for (GeneType& gene : genes) count += FindMax(gene.startList, coefficients.data(), n) == 0;
    return count;
}

// Trains on every window in turn with the first n features and retains the
// window and coefficients under which most genes keep their own start. False
// when a training fails or no window lets any gene keep its own start.
bool BestWindow(std::vector<GeneType>& genes, const StartContext& ctx,
                std::span<const UpstreamWindow> windows, unsigned n, UpstreamWindow& window,
                Coefficients& coefficients) {
    std::size_t best = 0;
    for (const UpstreamWindow& candidate : windows) {
        Coefficients trained{};
        if (!TrainOnWindow(genes, ctx, candidate, n, trained)) return false;
        const std::size_t count = CountOwnStarts(genes, trained, n);
        if (count <= best) continue;
        best = count;
        window = candidate;
        coefficients = trained;
    }
    return best > 0;
}

// The genes whose own start wins under the first discriminant, renumbered;
// their lists are kept, as a new search would build the same ones.
std::vector<GeneType> SecondTrainingSet(std::vector<GeneType>& genes, const StartContext& ctx,
                                        UpstreamWindow window, const Coefficients& coefficients) {
    SetWindow(genes, ctx, window);
    std::vector<GeneType> kept;
    for (GeneType& gene : genes) {
        gene.startCheck = -int(FindMax(gene.startList, coefficients.data(), 4));
        if (gene.startCheck != 0) continue;
        kept.push_back(std::move(gene));
        kept.back().activeIndex = kept.size();
        kept.back().startCheck = -1;
    }
    return kept;
}

// The three training passes on the seeds: the final window and discriminant.
bool TrainStartDiscriminant(const std::vector<GeneRecord>& seeds, const StartContext& ctx,
                            UpstreamWindow& window, Coefficients& coefficients) {
    std::vector<GeneType> genes = MakeGenes(seeds, ctx);
    KeepEligible(genes, ctx, SeedEligibilityChecks(seeds.size()));
    if (genes.empty() || BuildLists(genes, ctx) <= genes.size()) return false;
    UpstreamWindow first{};
    Coefficients firstCoefficients{};
    // Pass 1: windows of 7 and 8 bases, features 1-4.
    if (!BestWindow(genes, ctx, PASS1_WINDOWS, 4, first, firstCoefficients)) return false;
    genes = SecondTrainingSet(genes, ctx, first, firstCoefficients);
    // Pass 2: windows of 6 to 13 bases, features 1-5; only the window is kept.
    Coefficients secondCoefficients{};
    if (genes.empty() || !BestWindow(genes, ctx, PASS2_WINDOWS, 5, window, secondCoefficients))
        return false;
    return TrainOnWindow(genes, ctx, window, START_FEATURES, coefficients);
}

// Moves the start of every predicted gene away from the strand ends to its best candidate.
void RelocatePredicted(std::vector<GeneRecord>& predicted, const StartContext& ctx, UpstreamWindow window,
                       const Coefficients& coefficients) {
    const std::uint64_t length = ctx.watson.size();
    std::vector<GeneType> genes = MakeGenes(predicted, ctx);
    // A gene that runs off its segment at the 5' end has no start of its own to move.
    for (GeneType& gene : genes)
        if (predicted[gene.sourceIndex - 1].open5) gene.activeIndex = 0;
    KeepEligible(genes, ctx, {0, 1, 0});
    // Every gene writes only its own record.
    ParallelFor(genes.size(), GENE_CHUNK, ctx.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const GeneType& gene = genes[i];
            StartList list = CandidatesOf(gene, ctx);
            SetWindowSlopes(list, StrandString(gene, ctx.watson, ctx.crick), window);
            FindMax(list, coefficients.data(), START_FEATURES);
            const OrfStartType* winner = &list.front();
            for (const OrfStartType& c : list)
                if (c.mark == 't') winner = &c;
            GeneRecord& record = predicted[gene.sourceIndex - 1];
            if (gene.strand == 'd') {
                record.start = winner->start;
                record.end = winner->end;
            } else {
                record.start = length + 1 - winner->end;
                record.end = length + 1 - winner->start;
            }
        }
    });
}

}  // namespace

std::array<int, 3> SeedEligibilityChecks(std::size_t seedCount) {
    return {1, 1, seedCount > LENGTH_CHECK_SEEDS ? 1 : 0};
}

bool TrainStartCodons(const std::vector<GeneRecord>& seeds, const Genome& genome,
                      const double* codingCoefficients, const CodonSet& codons,
                      StartDiscriminant& discriminant, int threads) {
    const std::vector<Segment> segments = Segments(genome);
    const StartContext ctx{genome.watson, genome.crick, codingCoefficients, &codons, &segments,
                           threads};
    return TrainStartDiscriminant(seeds, ctx, discriminant.window, discriminant.coefficients);
}

void RelocateWithDiscriminant(std::vector<GeneRecord>& genes, const Genome& genome,
                              const double* codingCoefficients, const CodonSet& codons,
                              const StartDiscriminant& discriminant, int threads) {
    const std::vector<Segment> segments = Segments(genome);
    const StartContext ctx{genome.watson, genome.crick, codingCoefficients, &codons, &segments,
                           threads};
    RelocatePredicted(genes, ctx, discriminant.window, discriminant.coefficients);
}

bool RelocateStartCodons(const std::vector<GeneRecord>& seeds, std::vector<GeneRecord>& genes,
                         const Genome& genome, const double* codingCoefficients,
                         const CodonSet& codons, int threads, StartDiscriminant* learnt) {
    StartDiscriminant discriminant;
    if (!TrainStartCodons(seeds, genome, codingCoefficients, codons, discriminant, threads))
        return false;
    RelocateWithDiscriminant(genes, genome, codingCoefficients, codons, discriminant, threads);
    if (learnt) *learnt = discriminant;
    return true;
}

}  // namespace vaskel::bacterial
