// The order of a command line, as the field's tools take it: options may
// stand before, between or after the two file names. "--" ends the options;
// "-" alone is a file name (standard input or output). Cannot fail.
#pragma once

#include <string>
#include <vector>

namespace vaskel::inline io {

// argv rearranged for the option parsers, which read the two file names at
// argv[1] and argv[2] and the options from argv[3] on: the program name, the
// first two file names, then every option (with its value) and any further
// file name, in their order. valueLetters are the short options whose value
// may be the next argument ("g" for vaskel's -g); the long options' are known.
// A command line in the order the usage text gives comes back unchanged.
struct ArrangedArguments {
    std::vector<const char*> argv;
    std::size_t fileNames = 0;  // file names found; under 2, the usage text is due

    int argc() const { return int(argv.size()); }
};
ArrangedArguments FileNamesFirst(int argc, const char* const* argv, const std::string& valueLetters);

// The command line as one line of text, the program named without its folder
// (so that the text does not depend on where it is installed), as a shell would read it back: a
// word with a blank or a character the shell treats specially is put in
// single quotes, and control characters (a line end) are written as \xNN.
std::string CommandLineText(int argc, const char* const* argv);

}  // namespace vaskel::io
