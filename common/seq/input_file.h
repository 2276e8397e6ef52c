// Reading an input file whole: a path or "-" for standard input, plain text
// or gzip-compressed (told by its magic bytes, not by its name). Failure is
// an InputRead / Inflated value or false; nothing is printed.
#pragma once

#include <string>

#include <cstdint>

namespace vaskel::inline seq {

enum class InputRead {
    Done,
    CannotOpen,      // no such file, no permission, or a read error
    BadCompression,  // gzip data that is corrupt or cut short
    TooLarge         // gzip data that inflates beyond InflateLimit (a compression bomb)
};

// The whole (decompressed) content of an input file.
InputRead ReadInputFile(const std::string& path, std::string& text);

// The most text that gzip data of compressedBytes may inflate to: sequence
// compresses about fourfold, so a hundredfold ratio (at least 64 MiB) is
// more than any genome needs, and 4 GiB more than the programs can hold;
// beyond it the data is refused before it fills the memory.
std::uint64_t InflateLimit(std::uint64_t compressedBytes);

// True when text holds gzip data (its first two bytes are the gzip magic).
bool IsGzip(const std::string& text);

// Decompresses gzip data, every concatenated member of it; false when the
// data is corrupt or ends before its last member does.
bool Gunzip(const std::string& compressed, std::string& text);

// Gunzip that stops once the text grows beyond limit bytes.
enum class Inflated { Done, Damaged, TooLarge };
Inflated GunzipBounded(const std::string& compressed, std::string& text, std::uint64_t limit);

}  // namespace vaskel::seq
