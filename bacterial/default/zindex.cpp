#include "bacterial/default/zindex.h"

#include <algorithm>
#include <cmath>

#include "scan/overlap.h"

namespace vaskel::bacterial {

namespace {

// Subtracts exp((reference - length) / reference x factor) from the score of
// every gene of shortest to longest bases.
void Penalise(std::vector<GeneRecord>& genes, std::uint64_t shortest, std::uint64_t longest,
              double reference, double factor) {
    for (GeneRecord& gene : genes) {
        const std::uint64_t length = OrfLength(gene);
        if (length < shortest || length > longest) continue;
        gene.score -= std::exp((reference - double(length)) / reference * factor);
    }
}

// Marks the genes that pass 'f' and the others 't', then keeps the 'f' ones in order.
template <typename Keep>
void KeepMarked(std::vector<GeneRecord>& genes, Keep keep) {
    for (GeneRecord& gene : genes) gene.state = keep(gene) ? GeneState::Kept : GeneState::Discarded;
    Adjust(genes);
}

}  // namespace

double ShortGeneShare(const std::vector<GeneRecord>& genes) {
    std::uint64_t shortGenes = 0;
    std::uint64_t allGenes = 0;
    for (const GeneRecord& gene : genes) {
        const std::uint64_t length = OrfLength(gene);
        if (length >= 90) ++allGenes;
        if (length >= 90 && length <= 210) ++shortGenes;
    }
    if (allGenes == 0) allGenes = 1;
    return double(shortGenes) / double(allGenes);
}

void ZIndexDec(std::vector<GeneRecord>& genes, double share,
               const double (&coefficients)[2][6]) {
    const double* t = coefficients[0];
    const double* w = coefficients[1];
    const double x = share;
    if (!(x > t[0])) return;
    Penalise(genes, 90, 99, 100.0, std::min(x * w[0], 0.4));
    Penalise(genes, 0, 89, 90.0, std::min((0.4 + w[0]) * x, 0.45));
    if (!(x > t[1])) return;
    Penalise(genes, 100, 119, 120.0, std::min(x * w[1], 0.35));
    if (!(x > t[2])) return;
    Penalise(genes, 120, 149, 150.0, std::min(x * w[2], 0.3));
    if (!(x > t[3])) return;
    Penalise(genes, 150, 179, 180.0, w[3]);
    if (!(x > t[4])) return;
    Penalise(genes, 180, 209, 210.0, w[4]);
    if (!(x > t[5])) return;
    Penalise(genes, 210, 239, 240.0, w[5]);
}

std::vector<GeneRecord> ZIndexDecision(std::vector<GeneRecord> genes, std::uint64_t geneMinLen) {
    ZIndexDec(genes, ShortGeneShare(genes), Z_INDEX_COEFFICIENTS);
    KeepMarked(genes, [](const GeneRecord& gene) { return gene.score >= 0.0; });
    KeepMarked(genes, [geneMinLen](const GeneRecord& gene) { return OrfLength(gene) >= geneMinLen; });
    return genes;
}

}  // namespace vaskel::bacterial
