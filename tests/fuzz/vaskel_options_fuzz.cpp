// Fuzz target: vaskel's option parser on any argument list (NUL-separated words).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_words.h"

#include "bacterial/default/options.h"

using namespace vaskel;
using namespace vaskel::bacterial;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = FuzzWords("vaskel", data, size);
    std::vector<const char*> argv = ArgumentVector(words);
    VaskelSettings settings;
    CheckOptions(int(argv.size()), argv.data(), settings);
    return 0;
}
