/*
 * Checks the text helpers an SVG is written with: escaping of names, short forms of numbers, and
 * the functions that append elements to a string. Each formatter is compared with the exact text
 * it must return, so a change in rounding, units or separators shows up here. The last test joins
 * the parts, since the element functions escape their text and shorten their coordinates in the
 * same way.
 */
#include "plot/svg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vaskel {

TEST(SvgText, EscapesMarkupCharacters) {
    EXPECT_EQ(EscapeXml("plain name_1"), "plain name_1");
    EXPECT_EQ(EscapeXml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
    // Text that already looks escaped is escaped again, so callers must pass raw text and do so
    // only once.
    EXPECT_EQ(EscapeXml("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscapeXml(std::string("tab\tbell\x07")), "tab\tbell?");  // no control characters in XML
    EXPECT_EQ(EscapeXml("\xc3\xa9"), "\xc3\xa9");                      // UTF-8 kept
}

// Names come from any file: what is not well-formed UTF-8 XML allows becomes U+FFFD.
TEST(SvgText, EscapesBytesThatAreNotUtf8) {
    const std::string replacement = "\xef\xbf\xbd";
    const struct {
        const char* name;
        std::string text;
        // Bad input gets one replacement per byte, not per sequence: the three bytes of the
        // surrogate become three U+FFFD.
        std::string escaped;
    } cases[] = {
        {"latin1 letter", "caf\xe9", "caf" + replacement},
        {"stray continuation byte", "a\x80z", "a" + replacement + "z"},
        {"cut sequence at the end", "ab\xe2\x82", "ab" + replacement + replacement},
        {"overlong slash", "\xc0\xaf", replacement + replacement},
        {"surrogate", "\xed\xa0\x80", replacement + replacement + replacement},
        {"U+FFFE", "\xef\xbf\xbe", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"four-byte letter kept", "\xf0\x9f\xa6\xa0", "\xf0\x9f\xa6\xa0"},
        {"euro sign kept", "\xe2\x82\xac" "5", "\xe2\x82\xac" "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeXml(c.text), c.escaped) << c.name;
}

TEST(SvgText, DecimalsWithoutTrailingZeros) {
    EXPECT_EQ(FormatDecimal(12.5, 1), "12.5");
    EXPECT_EQ(FormatDecimal(12.50, 2), "12.5");
    EXPECT_EQ(FormatDecimal(3.0, 1), "3");
    EXPECT_EQ(FormatDecimal(100.0, 0), "100");
    EXPECT_EQ(FormatDecimal(0.04, 1), "0");
    // A negative value that rounds to zero must lose its sign, not read "-0".
    EXPECT_EQ(FormatDecimal(-0.04, 1), "0");
    EXPECT_EQ(FormatDecimal(-2.26, 1), "-2.3");
    // The product overflows to infinity, which has no valid form as an SVG number and is written
    // as 0.
    EXPECT_EQ(FormatDecimal(1e300 * 1e300, 1), "0");
    EXPECT_EQ(Coord(467.54), "467.5");
}

TEST(SvgText, CountsAndShares) {
    EXPECT_EQ(FormatCount(0), "0");
    EXPECT_EQ(FormatCount(999), "999");
    EXPECT_EQ(FormatCount(1000), "1,000");
    EXPECT_EQ(FormatCount(4641652), "4,641,652");
    EXPECT_EQ(FormatPercent(0.5079), "50.8%");
    EXPECT_EQ(FormatPercent(1.0), "100%");
}

TEST(SvgText, BasesWithUnits) {
    EXPECT_EQ(FormatBases(0, 500000), "0");
    // The unit follows the value, not the step in the second argument: with the same step 500,000
    // reads in kb and 1,000,000 in Mb.
    EXPECT_EQ(FormatBases(500000, 500000), "500 kb");
    EXPECT_EQ(FormatBases(1000000, 500000), "1 Mb");
    EXPECT_EQ(FormatBases(1500000, 500000), "1.5 Mb");
    EXPECT_EQ(FormatBases(1200000, 200000), "1.2 Mb");
    EXPECT_EQ(FormatBases(1050000, 50000), "1.05 Mb");
    // Not a multiple of its step, so 3.926 is rounded to two decimals.
    EXPECT_EQ(FormatBases(3926000, 10000), "3.93 Mb");
    EXPECT_EQ(FormatBases(45000, 5000), "45 kb");
    EXPECT_EQ(FormatBases(1500, 500), "1.5 kb");
    EXPECT_EQ(FormatBases(250, 50), "250 bp");
}

TEST(SvgText, ShortMagnitudes) {
    EXPECT_EQ(FormatMagnitude(532), "532");
    EXPECT_EQ(FormatMagnitude(-12345), "-12.3k");
    EXPECT_EQ(FormatMagnitude(2500000), "2.5M");
    EXPECT_EQ(FormatMagnitude(0), "0");
}

TEST(SvgText, Elements) {
    std::string svg;
    // The text is escaped but the attribute string is pasted as it is, so its quotes must already
    // be valid markup. The y of 20.25 lies exactly between two decimals and comes out as 20.2.
    AppendText(svg, 10, 20.25, "a & b", "font-size=\"12\"");
    AppendLine(svg, 0, 1, 2, 3, "stroke=\"#000\"");
    AppendRect(svg, 1, 2, 3.04, 4, "fill=\"red\"");
    EXPECT_EQ(svg,
              "<text x=\"10\" y=\"20.2\" font-size=\"12\">a &amp; b</text>\n"
              "<line x1=\"0\" y1=\"1\" x2=\"2\" y2=\"3\" stroke=\"#000\"/>\n"
              "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"red\"/>\n");
}

}  // namespace vaskel
