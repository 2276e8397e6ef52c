// vaskel's ORF scan of both strands.
#pragma once

#include <string_view>
#include <vector>

#include "orf.h"

// ORFs of at least minLength bases of the Watson and then the Crick string,
// numbered in that order and sorted by start; warns when a strand holds very many.
std::vector<SeedOrfType> ScanBothStrands(std::string_view watson, std::string_view crick,
                                         std::uint64_t minLength, const CodonSet& codons);
