// Reading an input file whole: a path or "-" for standard input, plain text
// or gzip-compressed (told by its magic bytes, not by its name).
#pragma once

#include <string>

enum class InputRead {
    Done,
    CannotOpen,     // no such file, no permission, or a read error
    BadCompression  // gzip data that is corrupt or cut short
};

// The whole (decompressed) content of an input file.
InputRead ReadInputFile(const std::string& path, std::string& text);

// True when text holds gzip data (its first two bytes are the gzip magic).
bool IsGzip(const std::string& text);

// Decompresses gzip data, every concatenated member of it; false when the
// data is corrupt or ends before its last member does.
bool Gunzip(const std::string& compressed, std::string& text);
