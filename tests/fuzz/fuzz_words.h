// Fuzz support: a command line from fuzzer bytes, one word per NUL-separated
// run after the program and its two file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vaskel::inline test_support {

inline std::vector<std::string> FuzzWords(const char* program, const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = {program, "g.fa", "out.txt"};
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
    return words;
}

inline std::vector<const char*> ArgumentVector(const std::vector<std::string>& words) {
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    return argv;
}

}  // namespace vaskel::test_support
