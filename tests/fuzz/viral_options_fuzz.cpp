// Fuzz target: vaskel_v's option parser on any argument list (NUL-separated words).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viral_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = {"vaskel_v", "g.fa", "out.txt"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(char(data[i]));
        }
    }
    words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    RunSettings settings;
    UsageNeeded(int(argv.size()), argv.data());
    check_options(int(argv.size()), argv.data(), settings);
    return 0;
}
