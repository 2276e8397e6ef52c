// Console output: every line is written whole and flushed at once.
#pragma once

#include <cstdio>
#include <string>

// From now on PrintLine writes to standard error: an output file takes standard output.
void SendConsoleToStandardError();

// Writes text and a line end to standard output (standard error after the
// call above) and flushes it.
void PrintLine(const std::string& text);

// Writes text and a line end to standard error.
void PrintError(const std::string& text);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A file name right-aligned in 68 columns, as under a "saved in :" line.
std::string SavedName(const std::string& name);
