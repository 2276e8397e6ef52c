#include "viral_orfs.h"

#include "console.h"

namespace {

std::vector<SeedOrfNode> ScanStrand(std::string_view strand, char letter, std::uint32_t minLength,
                                    const CodonSet& codons) {
    std::vector<SeedOrfNode> nodes = FindOrfWatson(strand, letter, minLength, codons);
    if (nodes.size() > ORF_WARNING_COUNT)
        PrintLine(" Warning : The genome sequence is too large or minimum gene length is too small to deal with.");
    return nodes;
}

void AppendRecords(const std::vector<SeedOrfNode>& nodes, std::vector<OrfType>& orfs) {
    for (const SeedOrfNode& node : nodes) {
        OrfType orf;
        orf.id = static_cast<std::int32_t>(orfs.size() + 1);
        orf.start = static_cast<std::uint32_t>(node.start);
        orf.end = static_cast<std::uint32_t>(node.end);
        orf.strand = node.strand;
        orf.frame = static_cast<std::int32_t>(node.frame);
        orfs.push_back(orf);
    }
}

}  // namespace

std::vector<OrfType> ScanOrfs(const ViralGenome& genome, const RunSettings& settings,
                              const CodonSet& codons) {
    const std::vector<SeedOrfNode> watson = ScanStrand(genome.watson, 'd', settings.geneMinLen, codons);
    std::vector<SeedOrfNode> crick;
    if (settings.singleStrand != 'Y') crick = ScanStrand(genome.crick, 'c', settings.geneMinLen, codons);
    PrintLine(Format("The number of ORFs longer than %5u bp: %27zu", settings.geneMinLen,
                     watson.size() + crick.size()));
    std::vector<OrfType> orfs;
    orfs.reserve(watson.size() + crick.size());
    AppendRecords(watson, orfs);
    AppendRecords(crick, orfs);
    if (!orfs.empty()) QuickSort(orfs, 0, static_cast<long>(orfs.size()) - 1);
    return orfs;
}
