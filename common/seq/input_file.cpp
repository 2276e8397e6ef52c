#include "seq/input_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "seq/genome_reader.h"

namespace vaskel::inline seq {

namespace {

bool ReadStream(std::FILE* f, std::string& text) {
    text.clear();
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
    return std::ferror(f) == 0;
}

}  // namespace

bool IsGzip(const std::string& text) {
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f &&
           static_cast<unsigned char>(text[1]) == 0x8b;
}

std::uint64_t InflateLimit(std::uint64_t compressedBytes) {
    constexpr std::uint64_t FLOOR = std::uint64_t(64) << 20;
    constexpr std::uint64_t CEILING = std::uint64_t(4) << 30;
    constexpr std::uint64_t RATIO = 100;
    return std::min(CEILING, std::max(FLOOR, compressedBytes * RATIO));
}

bool Gunzip(const std::string& compressed, std::string& text) {
    return GunzipBounded(compressed, text, UINT64_MAX) == Inflated::Done;
}

Inflated GunzipBounded(const std::string& compressed, std::string& text, std::uint64_t limit) {
    text.clear();
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return Inflated::Damaged;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    std::size_t consumed = 0;
    char block[1 << 16];
    int status = Z_OK;
    while (true) {
        // zlib counts in 32-bit sizes: feed the input in pieces.
        if (z.avail_in == 0 && consumed < compressed.size()) {
            const std::size_t piece = std::min<std::size_t>(compressed.size() - consumed, 1u << 30);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
            z.avail_in = static_cast<uInt>(piece);
            consumed += piece;
        }
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        text.append(block, sizeof block - z.avail_out);
        if (text.size() > limit) {
            inflateEnd(&z);
            text = std::string();
            return Inflated::TooLarge;
        }
        if (status == Z_STREAM_END) {
            // Another member may follow (files joined with cat); anything else after a
            // member is damage.
            const bool more = z.avail_in > 0 || consumed < compressed.size();
            if (!more) break;
            if (z.avail_in == 0) continue;
            if (z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b) {
                inflateReset(&z);
                continue;
            }
            status = Z_DATA_ERROR;
            break;
        }
        if (status != Z_OK) break;
        if (z.avail_in == 0 && consumed == compressed.size() && z.avail_out != 0) {
            status = Z_BUF_ERROR;  // the data ends inside a member
            break;
        }
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? Inflated::Done : Inflated::Damaged;
}

InputRead ReadInputFile(const std::string& path, std::string& text) {
    std::string raw;
    if (path == "-") {
        if (!ReadStream(stdin, raw)) return InputRead::CannotOpen;
    } else if (!ReadWholeFile(path, raw)) {
        return InputRead::CannotOpen;
    }
    if (!IsGzip(raw)) {
        text = std::move(raw);
        return InputRead::Done;
    }
    switch (GunzipBounded(raw, text, InflateLimit(raw.size()))) {
        case Inflated::Done: return InputRead::Done;
        case Inflated::TooLarge: return InputRead::TooLarge;
        case Inflated::Damaged: break;
    }
    return InputRead::BadCompression;
}

}  // namespace vaskel::seq
