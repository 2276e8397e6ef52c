#include "io/file_checks.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return !error && same;
}

FileWrite WriteWholeText(const std::string& name, std::string_view text, bool append) {
    std::FILE* file = std::fopen(name.c_str(), append ? "ab" : "wb");
    if (file == nullptr) return FileWrite::OpenFailed;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close flushes the buffer, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? FileWrite::Done : FileWrite::WriteFailed;
}
