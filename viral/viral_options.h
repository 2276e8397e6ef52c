// Command line of vaskel_v: the usage text, the banner and the option parser.
// A refused command line is CheckViralOptions's -1, after its messages.
#pragma once

#include <string>

#include "viral/seed/VASKEL_V.h"

namespace vaskel::viral {

// True when the command line needs the usage text: fewer than two file names,
// or a genome file name that begins with '-' ("-" alone, standard input, is a name).
bool UsageNeeded(int argc, const char* const* argv);

// Prints an empty line and the usage text, with the invocation name in its first line.
void PrintUsage(const std::string& invocationName);

// The help text of --help, every option with its range.
void PrintHelp(const std::string& invocationName);

// The line of --version: the program's version and that of its method, as the banner names it.
void PrintVersion();

// Prints the welcome banner.
void PrintBanner();

// Reads the options from argv[3] on into settings, printing every message.
// Returns 0 when they are accepted and -1 when the run must end.
int CheckViralOptions(int argc, const char* const* argv, RunSettings& settings);

}  // namespace vaskel::viral
