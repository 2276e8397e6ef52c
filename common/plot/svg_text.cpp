#include "plot/svg_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vaskel::inline plot {

namespace {

// Bytes of the well-formed UTF-8 sequence at text[i] of a character that XML
// allows, or 0 (a stray or cut byte, an overlong form, a surrogate, U+FFFE,
// U+FFFF or beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0 || lead > 0xF4 || i + n > text.size()) return 0;
    std::uint32_t code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < SMALLEST[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF)
        return 0;
    return n;
}

}  // namespace

std::string EscapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x80) {
                    // Names come from any file: what is not UTF-8 becomes U+FFFD, the replacement character.
                    const std::size_t n = Utf8Length(text, i);
                    if (n == 0) {
                        out += "\xEF\xBF\xBD";
                    } else {
                        out.append(text.substr(i, n));
                        i += n - 1;
                    }
                } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                    // Control characters other than tab are not allowed in XML 1.0.
                    out += '?';
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string FormatDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::string Coord(double value) { return FormatDecimal(value, 1); }

std::string FormatCount(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string FormatPercent(double share) { return FormatDecimal(share * 100.0, 1) + "%"; }

std::string FormatBases(double bases, double step) {
    if (bases == 0.0) return "0";
    const double magnitude = std::fabs(bases);
    const double unit = magnitude >= 1e6 ? 1e6 : magnitude >= 1e3 ? 1e3 : 1.0;
    const char* suffix = unit == 1e6 ? " Mb" : unit == 1e3 ? " kb" : " bp";
    // The fewest digits that still show a whole number of steps exactly.
    int decimals = 0;
    const double stepInUnit = step > 0.0 ? step / unit : 1.0;
    while (decimals < 6) {
        const double scaled = stepInUnit * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) break;
        ++decimals;
    }
    return FormatDecimal(bases / unit, decimals) + suffix;
}

std::string FormatMagnitude(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e6) return FormatDecimal(value / 1e6, 1) + "M";
    if (magnitude >= 1e3) return FormatDecimal(value / 1e3, 1) + "k";
    return FormatDecimal(value, 0);
}

void AppendText(std::string& svg, double x, double y, std::string_view content, std::string_view attributes) {
    svg += "<text x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\"";
    if (!attributes.empty()) {
        svg += ' ';
        svg += attributes;
    }
    svg += '>';
    svg += EscapeXml(content);
    svg += "</text>\n";
}

void AppendLine(std::string& svg, double x1, double y1, double x2, double y2, std::string_view attributes) {
    svg += "<line x1=\"" + Coord(x1) + "\" y1=\"" + Coord(y1) + "\" x2=\"" + Coord(x2) + "\" y2=\"" + Coord(y2) + "\" ";
    svg += attributes;
    svg += "/>\n";
}

void AppendRect(std::string& svg, double x, double y, double width, double height, std::string_view attributes) {
    svg += "<rect x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\" width=\"" + Coord(width) + "\" height=\"" +
           Coord(height) + "\" ";
    svg += attributes;
    svg += "/>\n";
}

}  // namespace vaskel::plot
