// Fuzz target: vaskel_v's option parser on any argument list (NUL-separated words).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_words.h"

#include "viral/viral_options.h"

using namespace vaskel;
using namespace vaskel::viral;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = FuzzWords("vaskel_v", data, size);
    std::vector<const char*> argv = ArgumentVector(words);
    RunSettings settings;
    UsageNeeded(int(argv.size()), argv.data());
    CheckViralOptions(int(argv.size()), argv.data(), settings);
    return 0;
}
