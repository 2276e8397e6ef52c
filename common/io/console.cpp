/*
 * Sends each console line to standard output or standard error according to three process-wide
 * switches, and formats text for such lines. The switches affect only lines printed after they are
 * set, and a ConsoleLog meets them when it is printed, not when it is filled.
 */
#include "io/console.h"

#include <cstdarg>
#include <vector>

namespace vaskel::inline io {

namespace {

bool consoleOnStandardError = false;
bool quiet = false;
bool errorsWithConsole = false;

// Only the beginning of the text counts, so a new error line printed through PrintLine needs one
// of these beginnings to survive quiet mode.
bool IsErrorLine(const std::string& text) {
    for (const char* start : {"ERROR", "\nERROR", "Unrecognized option", "Note: Please", "Note:  Please",
                              "!!! Note: there are two many", "!!!!!! NOTE: THERE ARE NO GENES"})
        if (text.rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

void SendConsoleToStandardError() { consoleOnStandardError = true; }

void QuietConsole() { quiet = true; }

void SendErrorsToConsole(bool on) { errorsWithConsole = on; }

void PrintLine(const std::string& text) {
    if (quiet && !IsErrorLine(text)) return;
    std::FILE* out = consoleOnStandardError || quiet ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void PrintError(const std::string& text) {
    // In quiet mode the line goes straight to standard error, so that PrintLine's filter cannot
    // drop it.
    if (errorsWithConsole && !quiet) return PrintLine(text);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures the text and uses up its argument list, so the second
    // needs its own.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

// A name longer than 68 characters is not cut.
std::string SavedName(const std::string& name) { return Format("%68s", name.c_str()); }

void Note(ConsoleLog& log, std::string text) { log.lines.push_back({false, std::move(text)}); }

void NoteError(ConsoleLog& log, std::string text) { log.lines.push_back({true, std::move(text)}); }

void PrintLog(ConsoleLog& log) {
    for (const ConsoleLog::Line& line : log.lines) line.toError ? PrintError(line.text) : PrintLine(line.text);
    log.lines.clear();
}

}  // namespace vaskel::io
