#include "bacterial/refine/refine_model.h"

#include "seq/strands.h"

namespace vaskel::bacterial {

std::array<double, 64> GeneCodonUsage(const Genome& genome, const std::vector<GeneRecord>& genes) {
    std::array<double, 64> counts;
    counts.fill(1.0);
    double total = 64.0;
    for (const GeneRecord& gene : genes) {
        const std::string_view seq = GeneSequence(gene, genome.watson, genome.crick);
        for (std::size_t p = 0; p + 3 <= seq.size(); p += 3)
            if (const int codon = CodonCode(seq.data() + p); codon >= 0) counts[codon] += 1, total += 1;
    }
    for (double& c : counts) c /= total;
    return counts;
}

}  // namespace vaskel::bacterial
