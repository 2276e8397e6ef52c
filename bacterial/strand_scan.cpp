#include "strand_scan.h"

#include "console.h"

namespace {

std::vector<SeedOrfNode> ScanStrand(std::string_view strand, char letter, std::uint64_t minLength,
                                    const CodonSet& codons) {
    auto orfs = FindOrfWatson(strand, letter, minLength, codons);
    if (orfs.size() > ORF_WARNING_COUNT)
        PrintLine("Warning : Perhaps the genome sequence is too large or minimum gene length is too small to deal with.");
    return orfs;
}

}  // namespace

std::vector<SeedOrfType> ScanBothStrands(std::string_view watson, std::string_view crick,
                                         std::uint64_t minLength, const CodonSet& codons) {
    const auto onWatson = ScanStrand(watson, 'd', minLength, codons);
    const auto onCrick = ScanStrand(crick, 'c', minLength, codons);
    auto orfs = OrfRecords<SeedOrfType>(onWatson, onCrick);
    if (!orfs.empty()) QuickSort(orfs, 0, long(orfs.size()) - 1);
    return orfs;
}
