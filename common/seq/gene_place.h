// Where a gene lies, in the one convention of both programs' gene sets and
// outputs: 1-based inclusive coordinates, first <= last whatever the strand,
// '+' read from first to last, '-' from last to first. Whether they run along
// a record or along the whole genome is said by the type or function that
// holds one. A plain value: nothing to fail.
#pragma once

#include <cstdint>

namespace vaskel::inline seq {

struct GenePlace {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    char strand = '+';  // + or -
};

}  // namespace vaskel::seq
