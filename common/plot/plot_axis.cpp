// The genome axis, its ticks and record boundaries, and the score colours.
#include <algorithm>
#include <cmath>

#include "plot/plot_panels.h"
#include "plot/svg_text.h"

namespace vaskel::inline plot {

namespace {

// Channels run from 0 to 255 but stay fractional, so that blending in ScoreColour is rounded once,
// in Hex.
struct Rgb {
    double r, g, b;
};

// Low to high: blue, teal, green, yellow, orange-red.
constexpr std::array<Rgb, 5> SCORE_ANCHORS = {{
    {59, 91, 146}, {52, 152, 160}, {130, 192, 100}, {240, 196, 78}, {221, 94, 56},
}};

std::string Hex(const Rgb& colour) {
    static const char* DIGITS = "0123456789abcdef";
    std::string text = "#";
    for (const double channel : {colour.r, colour.g, colour.b}) {
        // The clamp keeps both digit indices within 0..15. A channel of 59 gives 59 / 16 = 3 and
        // 59 % 16 = 11, written as 3b.
        const int value = std::clamp(int(std::lround(channel)), 0, 255);
        text += DIGITS[value / 16];
        text += DIGITS[value % 16];
    }
    return text;
}

}  // namespace

// The axis reaches to the farthest end among sequence, records, gaps and genes, so an item beyond
// the sequence still falls inside the plot. The length is at least 1, which AxisX relies on when
// it divides by it.
GenomeAxis MakeGenomeAxis(const PlotInput& input) {
    std::uint64_t length = input.sequence.size();
    for (const PlotRecord& record : input.records) length = std::max(length, record.offset + record.length);
    for (const PlotGap& gap : input.gaps) length = std::max(length, gap.start + gap.length);
    for (const PlotGene& gene : input.genes) length = std::max({length, gene.start, gene.end});
    GenomeAxis axis;
    axis.length = double(std::max<std::uint64_t>(length, 1));
    axis.tickStep = std::max(1.0, NiceStep(axis.length, 12));
    return axis;
}

double AxisX(const GenomeAxis& axis, double bases) { return AXIS_LEFT_PX + bases / axis.length * AXIS_WIDTH_PX; }

std::string ScoreColour(int bin) {
    const double t = double(std::clamp(bin, 0, SCORE_COLOURS - 1)) / (SCORE_COLOURS - 1);
    // The five anchors span four equal stretches. A t of 0.375 gives 1.5, halfway between the
    // second and third anchors: (52 + 130) / 2 = 91 for red, 172 for green and 130 for blue.
    const double scaled = t * double(SCORE_ANCHORS.size() - 1);
    // At t = 1 the scaled value is 4; holding low at 3 makes f = 1, which yields the last anchor
    // without reading past the array.
    const std::size_t low = std::min(std::size_t(scaled), SCORE_ANCHORS.size() - 2);
    const double f = scaled - double(low);
    const Rgb& a = SCORE_ANCHORS[low];
    const Rgb& b = SCORE_ANCHORS[low + 1];
    return Hex({a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f});
}

int ScoreBin(double score, double minScore, double maxScore) {
    // A scale without width gives the middle colour, and the division below never sees a zero
    // span.
    if (!(maxScore > minScore)) return SCORE_COLOURS / 2;
    // This must precede the conversion to int, which is undefined for NaN and infinity. Even a
    // positive infinity takes the lowest colour.
    if (!std::isfinite(score)) return 0;
    const double t = (score - minScore) / (maxScore - minScore);
    // A score equal to the maximum gives t = 1 and so an index one past the end, which the clamp
    // brings back to the last bin.
    return std::clamp(int(t * SCORE_COLOURS), 0, SCORE_COLOURS - 1);
}

void DrawGenomeTicks(std::string& svg, const GenomeAxis& axis, double y) {
    const std::vector<double> ticks = TickValues(axis.length, axis.tickStep);
    std::string marks;
    for (const double tick : ticks) marks += "M" + Coord(AxisX(axis, tick)) + " " + Coord(y) + "v5";
    svg += "<path d=\"" + marks + "\" stroke=\"#555\" fill=\"none\"/>\n";
    for (const double tick : ticks) {
        AppendText(svg, AxisX(axis, tick), y + 17, FormatBases(tick, axis.tickStep),
                   "text-anchor=\"middle\" font-size=\"11\" fill=\"#333\"");
    }
}

void DrawRecordBoundaries(std::string& svg, const std::vector<PlotRecord>& records, const GenomeAxis& axis,
                          double y1, double y2) {
    std::string lines;
    std::vector<bool> columnDrawn(std::size_t(PLOT_WIDTH_PX) + 1, false);
    for (const PlotRecord& record : records) {
        // A record at offset 0 starts at the left end of the axis, where there is no neighbour to
        // separate it from.
        if (record.offset == 0) continue;
        const double x = AxisX(axis, double(record.offset));
        // The clamp keeps the index valid for any position; with thousands of short records the
        // path still holds at most one line per pixel column.
        const std::size_t column = std::min(std::size_t(std::max(0.0, x)), columnDrawn.size() - 1);
        if (columnDrawn[column]) continue;  // one line per pixel column is all that can be seen
        columnDrawn[column] = true;
        lines += "M" + Coord(x) + " " + Coord(y1) + "V" + Coord(y2);
    }
    if (lines.empty()) return;
    svg += "<path class=\"record-boundary\" d=\"" + lines + "\" stroke=\"#8a8a8a\" stroke-width=\"0.8\" stroke-dasharray=\"3 3\" fill=\"none\"/>\n";
}

}  // namespace vaskel::plot
