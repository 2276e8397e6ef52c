// Console output: every line is written whole and flushed at once. The rule of
// which stream gets what is set here, once, by the driver; every stage and
// writer prints through PrintLine (progress) and PrintError (errors).
// Cannot fail: a line that a stream refuses is lost, unreported.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vaskel::inline io {

// From now on PrintLine writes to standard error: an output file takes standard output.
void SendConsoleToStandardError();

// --quiet: from now on PrintLine writes nothing but error lines, and those to
// standard error. vaskel_v prints its errors among its console lines; they are
// known by the beginnings every one of them has ("ERROR", "Unrecognized option",
// the option notes "Note: Please" / "Note:  Please", and its two end-of-run notes).
void QuietConsole();

// Writes text and a line end to standard output (standard error after the
// call above) and flushes it.
void PrintLine(const std::string& text);

// vaskel_v's rule: from now on PrintError writes as PrintLine does, so that its
// error lines go among its console lines (standard output unless an output
// takes it). vaskel keeps its errors on standard error (false: back to that).
void SendErrorsToConsole(bool on = true);

// Writes an error line and a line end to standard error (as PrintLine, after
// the call above).
void PrintError(const std::string& text);

// Console lines a stage produced, for the driver to print in order once the
// stage returns: compute stages keep no console of their own.
struct ConsoleLog {
    struct Line {
        bool toError;  // standard error, else the console stream of PrintLine
        std::string text;
    };
    std::vector<Line> lines;
};

// Appends a progress line / an error line to the log.
void Note(ConsoleLog& log, std::string text);
void NoteError(ConsoleLog& log, std::string text);

// Prints the log's lines in order (PrintLine or PrintError each) and empties it.
void PrintLog(ConsoleLog& log);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A file name right-aligned in 68 columns, as under a "saved in :" line.
std::string SavedName(const std::string& name);

}  // namespace vaskel::io
