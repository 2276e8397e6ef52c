// The histogram of predicted gene lengths.
#include <algorithm>
#include <cmath>

#include "plot/plot_panels.h"
#include "plot/svg_text.h"

namespace vaskel::inline plot {

namespace {

constexpr double FRAME_TOP = 24.0;
constexpr double FRAME_HEIGHT = 170.0;
constexpr int TARGET_BINS = 60;

// Grid lines and labels for gene counts 0..limit, limit a whole number of steps.
void DrawCountAxis(std::string& svg, double limit, double step, double frameTop) {
    std::string grid;
    for (const double tick : TickValues(limit, step)) {
        // SVG y grows downwards, so the share is subtracted from the bottom of the frame: count 0
        // lies on the base line and limit on the top edge. The limit must be above 0, which the
        // caller ensures by passing at least one step.
        const double y = frameTop + FRAME_HEIGHT - tick / limit * FRAME_HEIGHT;
        grid += "M" + Coord(AXIS_LEFT_PX) + " " + Coord(y) + "h" + Coord(AXIS_WIDTH_PX);
        AppendText(svg, AXIS_LEFT_PX - 6, y + 3.5, FormatCount(std::uint64_t(tick)),
                   "text-anchor=\"end\" font-size=\"10\" fill=\"#555\"");
    }
    svg += "<path d=\"" + grid + "\" stroke=\"#e4e4e4\" fill=\"none\"/>\n";
}

}  // namespace

// Bars, mean line and length ticks share one horizontal scale, from 0 to the end of the last bin.
// Genes longer than that have no bar and are mentioned in the title instead.
double DrawLengthHistogram(std::string& svg, const std::vector<PlotGene>& genes, const GeneSummary& summary,
                           double top) {
    const LengthHistogram histogram = BinGeneLengths(genes, TARGET_BINS);
    const double frameTop = top + FRAME_TOP;
    const double frameBottom = frameTop + FRAME_HEIGHT;
    std::string title = "Gene length";
    if (!histogram.counts.empty()) {
        title += ": " + FormatCount(genes.size()) + " genes in bins of " +
                 FormatBases(double(histogram.binWidth), double(histogram.binWidth)) +
                 ", bar height = genes per bin";
    }
    // This is 0 when there are no bins. The early return below therefore has to stay ahead of
    // lengthX, which divides by it.
    const double lengthLimit = double(histogram.counts.size() * histogram.binWidth);
    if (histogram.longer > 0) {
        title += "; " + FormatCount(histogram.longer) + " longer than " + FormatBases(lengthLimit, lengthLimit) +
                 " (longest " + FormatCount(summary.longest) + " bp) not shown";
    }
    AppendText(svg, AXIS_LEFT_PX, top + 14, title, "font-size=\"12\" font-weight=\"bold\" fill=\"#333\"");
    if (histogram.counts.empty()) {
        AppendRect(svg, AXIS_LEFT_PX, frameTop, AXIS_WIDTH_PX, FRAME_HEIGHT, "fill=\"#fcfcfc\" stroke=\"#ccc\"");
        AppendText(svg, AXIS_LEFT_PX + AXIS_WIDTH_PX / 2, frameTop + FRAME_HEIGHT / 2, "no genes",
                   "text-anchor=\"middle\" font-size=\"13\" fill=\"#777\"");
        return FRAME_TOP + FRAME_HEIGHT + 20;
    }
    const std::size_t highest = *std::max_element(histogram.counts.begin(), histogram.counts.end());
    // A step of at least 1 keeps the labels whole, since genes cannot be counted in fractions.
    const double countStep = std::max(1.0, NiceStep(double(highest), 5));
    // Rounds the tallest bar up to a whole number of steps, so the top grid line closes the frame:
    // 47 genes with a step of 10 give a limit of 50. The outer max keeps the limit above 0 even if
    // the tallest bin is empty.
    const double countLimit = std::max(countStep, std::ceil(double(highest) / countStep) * countStep);
    DrawCountAxis(svg, countLimit, countStep, frameTop);

    const auto lengthX = [&](double bases) { return AXIS_LEFT_PX + bases / lengthLimit * AXIS_WIDTH_PX; };
    std::string bars;
    for (std::size_t i = 0; i < histogram.counts.size(); ++i) {
        if (histogram.counts[i] == 0) continue;
        const double x0 = lengthX(double(i * histogram.binWidth));
        const double width = lengthX(double((i + 1) * histogram.binWidth)) - x0;
        const double height = double(histogram.counts[i]) / countLimit * FRAME_HEIGHT;
        // Each bar starts on the base line half a pixel into its bin and is 1 px narrower than it,
        // leaving a 1 px gap between neighbours. Very narrow bins still get 0.5 px. A count of 25
        // under a limit of 50 rises 0.5 * 170 = 85 px.
        bars += "M" + Coord(x0 + 0.5) + " " + Coord(frameBottom) + "v" + Coord(-height) + "h" +
                Coord(std::max(width - 1.0, 0.5)) + "v" + Coord(height) + "z";
    }
    svg += "<path d=\"" + bars + "\" fill=\"#5b7fa8\"/>\n";
    AppendLine(svg, AXIS_LEFT_PX, frameBottom, AXIS_LEFT_PX + AXIS_WIDTH_PX, frameBottom, "stroke=\"#555\"");

    // A mean beyond the last bin would put the line and its label outside the frame, so both are
    // left out.
    if (summary.meanLength <= lengthLimit) {
        const double meanX = lengthX(summary.meanLength);
        AppendLine(svg, meanX, frameTop, meanX, frameBottom,
                   "stroke=\"#c0392b\" stroke-width=\"1.2\" stroke-dasharray=\"5 3\"");
        AppendText(svg, meanX + 5, frameTop + 12, "mean " + FormatCount(std::uint64_t(std::lround(summary.meanLength))) + " bp",
                   "font-size=\"11\" font-weight=\"bold\" fill=\"#8e2a20\"");
    }

    const double lengthStep = std::max(1.0, NiceStep(lengthLimit, 14));
    std::string marks;
    // Marks are gathered into one path while the labels are written at once, so the labels come
    // before the marks in the document.
    for (const double tick : TickValues(lengthLimit, lengthStep)) {
        marks += "M" + Coord(lengthX(tick)) + " " + Coord(frameBottom) + "v5";
        AppendText(svg, lengthX(tick), frameBottom + 17, FormatBases(tick, lengthStep),
                   "text-anchor=\"middle\" font-size=\"11\" fill=\"#333\"");
    }
    svg += "<path d=\"" + marks + "\" stroke=\"#555\" fill=\"none\"/>\n";
    // The 30 px below the frame make room for the tick labels, whose base line is 17 px under it.
    // The empty histogram has no ticks and returns 10 px less.
    return FRAME_TOP + FRAME_HEIGHT + 30;
}

}  // namespace vaskel::plot
