// The gene map: records, gaps and the genes of both strands as score-coloured arrows.
#include <algorithm>
#include <cmath>

#include "plot/plot_panels.h"
#include "plot/svg_text.h"

namespace vaskel::inline plot {

namespace {

constexpr double ROW_HEIGHT_PX = 12.0;
constexpr double ROW_GAP_PX = 3.0;
constexpr double ARROW_HEAD_PX = 7.0;
constexpr double MIN_GENE_PX = 0.5;          // narrower genes would vanish when rounded
constexpr double NAME_FONT_PX = 11.0;
constexpr double CHAR_WIDTH_PER_FONT = 0.6;  // rough width of a sans-serif letter

// Offsets from the top of the panel.
constexpr double NAME_BASELINE = 12.0;
// The lanes hold rows 0 and 1 of each strand with 2 px to spare: forward rows start at 33 and 18,
// reverse rows at 53 and 68, the last ending at 80. A third row would stick out, so adding one
// means moving these offsets.
constexpr double LANES_TOP = 16.0;
constexpr double AXIS_LINE = 49.0;
constexpr double LANES_BOTTOM = 82.0;
constexpr double TICKS = 84.0;
constexpr double PANEL_HEIGHT = 112.0;

// Rows count outwards from the axis line: upwards for the forward strand, downwards for the
// reverse. The result is the top edge in both cases, so the forward branch also subtracts the row
// height.
double RowTop(bool forward, int row, double top) {
    const double axisY = top + AXIS_LINE;
    if (forward) return axisY - 4.0 - ROW_HEIGHT_PX - row * (ROW_HEIGHT_PX + ROW_GAP_PX);
    return axisY + 4.0 + row * (ROW_HEIGHT_PX + ROW_GAP_PX);
}

// One arrow pointing along the strand; a 3'-open gene keeps a flat end there.
std::string GenePath(const PlotGene& gene, const GenomeAxis& axis, double rowTop) {
    const double first = double(std::min(gene.start, gene.end));
    const double last = double(std::max(gene.start, gene.end));
    // Genes are 1-based and inclusive while the axis measures from 0, so the left edge is first -
    // 1: a gene at 1..3 spans 0 to 3, three bases wide. The test keeps a start of 0 from landing
    // left of the axis.
    const double x0 = AxisX(axis, first > 0 ? first - 1 : 0);
    const double width = std::max(AxisX(axis, last) - x0, MIN_GENE_PX);
    // The head takes at most 60% of the width so that some body remains: a 5 px gene gets a 3 px
    // head and a 2 px body. Under 2 px an arrow could not be made out, and a plain box is drawn.
    const double head = (gene.open3 || width < 2.0) ? 0.0 : std::min(ARROW_HEAD_PX, width * 0.6);
    const double half = ROW_HEIGHT_PX / 2;
    const double body = width - head;
    const double sign = gene.forward ? 1.0 : -1.0;
    // The path starts at the top of the 5' end, which is the right edge for a reverse gene.
    // Negating each horizontal step then mirrors the arrow, so both strands share the code below.
    std::string d = "M" + Coord(gene.forward ? x0 : x0 + width) + " " + Coord(rowTop) + "h" + Coord(sign * body);
    if (head > 0.0) {
        d += "l" + Coord(sign * head) + " " + Coord(half) + " " + Coord(-sign * head) + " " + Coord(half);
    } else {
        d += "v" + Coord(ROW_HEIGHT_PX);
    }
    d += "h" + Coord(-sign * body) + "z";
    return "<path class=\"gene\" d=\"" + d + "\"/>\n";
}

void DrawRecordBands(std::string& svg, const PlotInput& input, const GenomeAxis& axis, double top) {
    std::string bands;
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        const PlotRecord& record = input.records[i];
        const double x0 = AxisX(axis, double(record.offset));
        const double width = AxisX(axis, double(record.offset + record.length)) - x0;
        const double nameWidth = double(record.name.size()) * NAME_FONT_PX * CHAR_WIDTH_PER_FONT;
        // Shading every second record tells neighbours apart; the index counts skipped narrow
        // records too, so the alternation follows the record order.
        if (width >= 1.0 && i % 2 == 1) {
            bands += "M" + Coord(x0) + " " + Coord(top + LANES_TOP) + "h" + Coord(width) + "V" +
                     Coord(top + LANES_BOTTOM) + "h" + Coord(-width) + "z";
        }
        // A name is drawn only if its estimated width fits its own record: 10 characters need 10 *
        // 11 * 0.6 + 6 = 72 px. The size is in bytes, so multi-byte names are overestimated and
        // dropped sooner rather than running into the next record.
        if (!record.name.empty() && nameWidth + 6.0 <= width) {
            AppendText(svg, x0 + 3.0, top + NAME_BASELINE, record.name, "font-size=\"11\" fill=\"#444\"");
        }
    }
    if (!bands.empty()) svg += "<path d=\"" + bands + "\" fill=\"#000\" fill-opacity=\"0.05\"/>\n";
}

void DrawGaps(std::string& svg, const PlotInput& input, const GenomeAxis& axis, double top) {
    std::vector<std::pair<double, double>> spans;
    for (const PlotGap& gap : input.gaps) {
        const double x0 = AxisX(axis, double(gap.start));
        // A gap is at least 1 px wide, or a short one would vanish on a long genome.
        spans.emplace_back(x0, std::max(AxisX(axis, double(gap.start + gap.length)), x0 + 1.0));
    }
    // The merge below compares a span only with the one that follows, so it needs them ordered by
    // left edge.
    std::sort(spans.begin(), spans.end());
    std::string d;
    for (std::size_t i = 0; i < spans.size();) {
        // The right edge grows by max because a later span may end inside the current one. Spans
        // 100..104, 101..102 and 103..106 become a single 100..106.
        double x0 = spans[i].first, x1 = spans[i].second;
        // Gaps closer than a pixel are drawn as one.
        for (++i; i < spans.size() && spans[i].first <= x1; ++i) x1 = std::max(x1, spans[i].second);
        d += "M" + Coord(x0) + " " + Coord(top + LANES_TOP) + "h" + Coord(x1 - x0) + "V" +
             Coord(top + LANES_BOTTOM) + "h" + Coord(x0 - x1) + "z";
    }
    if (!d.empty()) svg += "<path class=\"gap\" d=\"" + d + "\" fill=\"#d0443e\" fill-opacity=\"0.5\"/>\n";
}

void DrawGenes(std::string& svg, const PlotInput& input, const GenomeAxis& axis, const GeneSummary& summary,
               double top) {
    // Genes grouped by colour and by being partial, so each arrow needs no style of its own.
    std::array<std::array<std::string, 2>, SCORE_COLOURS> groups;
    const std::vector<int> rows = AssignGeneRows(input.genes);
    for (std::size_t i = 0; i < input.genes.size(); ++i) {
        const PlotGene& gene = input.genes[i];
        // The bins use the scale ends that the legend prints, not the lowest and highest score, so
        // colours and labels agree. ScoreBin stays within 0..SCORE_COLOURS - 1, which makes it a
        // valid index into groups.
        const int bin = ScoreBin(gene.score, summary.scaleLow, summary.scaleHigh);
        const bool partial = gene.open5 || gene.open3;
        groups[bin][partial ? 1 : 0] += GenePath(gene, axis, RowTop(gene.forward, rows[i], top));
    }
    // Arrows are painted by colour and not by position, so where two overlap the one in the higher
    // bin lies on top, and within a bin the partial one.
    for (int bin = 0; bin < SCORE_COLOURS; ++bin) {
        for (int partial = 0; partial < 2; ++partial) {
            if (groups[bin][partial].empty()) continue;
            svg += "<g fill=\"" + ScoreColour(bin) + "\"";
            if (partial) svg += " stroke=\"#111\" stroke-width=\"0.8\" stroke-dasharray=\"2 1.5\"";
            svg += ">\n" + groups[bin][partial] + "</g>\n";
        }
    }
}

}  // namespace

// The call order is the paint order: bands and gaps lie at the bottom, then the axis line and the
// record boundaries, with the genes above them. The height returned is fixed, whatever number of
// genes or records is drawn.
double DrawGeneMap(std::string& svg, const PlotInput& input, const GenomeAxis& axis, const GeneSummary& summary,
                   double top) {
    DrawRecordBands(svg, input, axis, top);
    DrawGaps(svg, input, axis, top);
    AppendLine(svg, AXIS_LEFT_PX, top + AXIS_LINE, AxisX(axis, axis.length), top + AXIS_LINE,
               "stroke=\"#555\" stroke-width=\"1\"");
    const std::string labelStyle = "text-anchor=\"end\" font-size=\"12\" fill=\"#333\"";
    AppendText(svg, AXIS_LEFT_PX - 8, RowTop(true, 0, top) + 3, "+ strand", labelStyle);
    AppendText(svg, AXIS_LEFT_PX - 8, RowTop(false, 0, top) + 13, "\xe2\x88\x92 strand", labelStyle);
    // Only the message depends on there being genes; records, gaps and ticks are drawn either way.
    if (input.genes.empty()) {
        AppendText(svg, AXIS_LEFT_PX + AXIS_WIDTH_PX / 2, top + AXIS_LINE - 6, "no genes predicted",
                   "text-anchor=\"middle\" font-size=\"13\" fill=\"#777\"");
    }
    DrawRecordBoundaries(svg, input.records, axis, top + LANES_TOP, top + LANES_BOTTOM);
    DrawGenes(svg, input, axis, summary, top);
    DrawGenomeTicks(svg, axis, top + TICKS);
    return PANEL_HEIGHT;
}

}  // namespace vaskel::plot
