/*
 * Rearranges a command line for parsers that expect the file names first, and writes one out as
 * shell-readable text. The two functions are independent of each other, and both leave the given
 * argv unchanged.
 */
#include "io/command_line.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "io/run_options.h"

namespace vaskel::inline io {

std::string CommandLineText(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::string_view word = argv[i];
        if (i == 0 && word.rfind('/') != std::string_view::npos) word.remove_prefix(word.rfind('/') + 1);
        // An empty word is not plain either, so it shows up as '' instead of vanishing.
        const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                   "0123456789-_./=:,+@%") == std::string_view::npos;
        if (i > 0) line += ' ';
        if (!plain) line += '\'';
        // Inside single quotes a quote cannot be escaped, so the quoting is closed, an escaped
        // quote added and the quoting reopened: it's becomes 'it'\''s'.
        for (const char c : word) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
                line += escaped;
            } else if (c == '\'') {
                line += "'\\''";
            } else {
                line += c;
            }
        }
        if (!plain) line += '\'';
    }
    return line;
}

// With "g" in valueLetters, "-g 60 in out" becomes "in out -g 60", while "-g60" carries its value
// and takes no further argument. The result points to the caller's strings, which must outlive it.
ArrangedArguments FileNamesFirst(int argc, const char* const* argv, const std::string& valueLetters) {
    std::vector<const char*> names;
    std::vector<const char*> rest;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
        if (!isOption) {
            (names.size() < 2 ? names : rest).push_back(argument);
            continue;
        }
        // The "--" itself is dropped; what follows it counts as a file name even with a leading
        // '-'.
        if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        rest.push_back(argument);
        // An option whose value is the next argument takes it along, whatever it looks like.
        const bool takesNext = argument[1] == '-'
                                   ? LongOptionTakesValue(argument)
                                   : argument[2] == '\0' && valueLetters.find(argument[1]) != std::string::npos;
        if (takesNext && i + 1 < argc) rest.push_back(argv[++i]);
    }
    ArrangedArguments arranged;
    arranged.fileNames = names.size();
    arranged.argv = {argc > 0 ? argv[0] : ""};
    arranged.argv.insert(arranged.argv.end(), names.begin(), names.end());
    arranged.argv.insert(arranged.argv.end(), rest.begin(), rest.end());
    return arranged;
}

}  // namespace vaskel::io
