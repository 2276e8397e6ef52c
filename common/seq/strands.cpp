#include "seq/strands.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "util/byte_table.h"

namespace vaskel::inline seq {

namespace {

char ComplementSlow(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'a': return 't';
        case 'b': return 'v';
        case 'c': return 'g';
        case 'd': return 'h';
        case 'g': return 'c';
        case 'h': return 'd';
        case 'k': return 'm';
        case 'm': return 'k';
        case 'n': return 'n';
        case 'r': return 'y';
        case 's': return 's';
        case 't': return 'a';
        case 'v': return 'b';
        case 'w': return 'w';
        case 'y': return 'r';
        default: return 'n';
    }
}

const std::array<char, 256>& ComplementTable() {
    static const auto table = ByteTable<char>(ComplementSlow);
    return table;
}

}  // namespace

char Complement(char c) { return ComplementTable()[static_cast<unsigned char>(c)]; }

std::string CrickStrand(std::string_view watson) {
    const auto& table = ComplementTable();
    std::string crick(watson.size(), 'n');
    const std::size_t n = watson.size();
    for (std::size_t i = 0; i < n; ++i) crick[i] = table[static_cast<unsigned char>(watson[n - 1 - i])];
    return crick;
}

}  // namespace vaskel::seq
