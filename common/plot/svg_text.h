// Text pieces of an SVG document: escaped strings and compact, locale-free numbers.
// Cannot fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vaskel::inline plot {

// The text with &, <, >, " and ' replaced by entities, safe in content and
// attributes; control characters but tab become '?', and every byte that is
// not part of a well-formed UTF-8 character XML allows becomes U+FFFD.
std::string EscapeXml(std::string_view text);

// value rounded to `decimals` digits, trailing zeros dropped: 12.50 -> "12.5",
// 3.0 -> "3", -0.04 (one decimal) -> "0".
std::string FormatDecimal(double value, int decimals);

// A drawn coordinate or length: one decimal, the precision of the whole picture.
std::string Coord(double value);

// An integer with thousands separated by commas: 4641652 -> "4,641,652".
std::string FormatCount(std::uint64_t value);

// A share 0..1 as a percentage with one decimal: 0.5079 -> "50.8%".
std::string FormatPercent(double share);

// A position or length in bases, unit by size (bp, kb, Mb), with the digits
// needed to tell apart multiples of step: (1500000, 500000) -> "1.5 Mb",
// (250, 50) -> "250 bp", (0, x) -> "0".
std::string FormatBases(double bases, double step);

// A signed magnitude, short: 532 -> "532", -12345 -> "-12.3k", 2500000 -> "2.5M".
std::string FormatMagnitude(double value);

// Element writers: each appends one element; attributes are written as given,
// text content is escaped.
void AppendText(std::string& svg, double x, double y, std::string_view content, std::string_view attributes = {});
void AppendLine(std::string& svg, double x1, double y1, double x2, double y2, std::string_view attributes);
void AppendRect(std::string& svg, double x, double y, double width, double height, std::string_view attributes);

}  // namespace vaskel::plot
