// Lookup tables over all 256 byte values, for the per-base maps of hot loops.
// Cannot fail.
#pragma once

#include <array>

namespace vaskel::inline util {

// The table of map(c) for every byte c.
template <typename T, typename Map>
constexpr std::array<T, 256> ByteTable(Map map) {
    std::array<T, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = map(static_cast<char>(c));
    return table;
}

}  // namespace vaskel::util
