// The four cumulative tracks under the gene map, on the same genome axis.
#include <algorithm>
#include <cmath>

#include "plot/plot_panels.h"
#include "plot/svg_text.h"

namespace vaskel::inline plot {

namespace {

constexpr double TITLE_BASELINE = 14.0;
constexpr double FRAME_TOP = 20.0;
constexpr double FRAME_HEIGHT = 100.0;
constexpr double TRACK_SPACING = 134.0;
constexpr std::size_t MAX_BOUNDARIES_ACROSS_TRACKS = 40;

struct TrackStyle {
    const char* title;
    const char* colour;
};

constexpr std::array<TrackStyle, 4> TRACK_STYLES = {{
    {"Vaskel curve x = (a+g) \xe2\x88\x92 (c+t): purine vs pyrimidine, cumulative", "#2f6db5"},
    {"Vaskel curve y = (a+c) \xe2\x88\x92 (g+t): amino vs keto, cumulative", "#7a4bb0"},
    {"Vaskel curve z = (a+t) \xe2\x88\x92 (g+c): weak vs strong hydrogen bonding, cumulative", "#2e8b57"},
    {"GC skew, cumulative g \xe2\x88\x92 c", "#c0392b"},
}};

struct ValueRange {
    double low = 0.0, high = 0.0;
};

ValueRange RangeOf(const std::vector<std::int64_t>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {double(*low), double(*high)};
}

double ValueY(const ValueRange& range, double value, double frameTop) {
    if (!(range.high > range.low)) return frameTop + FRAME_HEIGHT / 2;
    return frameTop + (range.high - value) / (range.high - range.low) * FRAME_HEIGHT;
}

std::string Polyline(const CurveTracks& tracks, const std::vector<std::int64_t>& values, const ValueRange& range,
                     const GenomeAxis& axis, double frameTop) {
    std::string points;
    std::string previous;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string point = Coord(AxisX(axis, double(tracks.positions[i]))) + "," +
                            Coord(ValueY(range, double(values[i]), frameTop));
        if (point == previous) continue;  // same spot once rounded
        if (!points.empty()) points += ' ';
        points += point;
        previous = std::move(point);
    }
    return points;
}

void DrawValueLabels(std::string& svg, const ValueRange& range, double frameTop) {
    const std::string style = "text-anchor=\"end\" font-size=\"10\" fill=\"#555\"";
    const double right = AXIS_LEFT_PX - 6;
    AppendText(svg, right, frameTop + 9, FormatMagnitude(range.high), style);
    if (range.high > range.low) AppendText(svg, right, frameTop + FRAME_HEIGHT, FormatMagnitude(range.low), style);
    if (range.low < 0.0 && range.high > 0.0) {
        const double zeroY = ValueY(range, 0.0, frameTop);
        AppendLine(svg, AXIS_LEFT_PX, zeroY, AXIS_LEFT_PX + AXIS_WIDTH_PX, zeroY,
                   "stroke=\"#bbb\" stroke-width=\"0.8\" stroke-dasharray=\"4 3\"");
        if (zeroY - frameTop > 16 && frameTop + FRAME_HEIGHT - zeroY > 14) AppendText(svg, right, zeroY + 3.5, "0", style);
    }
}

// A dot and its position at the first lowest or highest point of the skew.
void MarkSkewTurn(std::string& svg, const CurveTracks& tracks, const GenomeAxis& axis, const ValueRange& range,
                  double frameTop, bool lowest) {
    const auto& values = tracks.gcSkew;
    const auto found = lowest ? std::min_element(values.begin(), values.end())
                              : std::max_element(values.begin(), values.end());
    const std::size_t index = std::size_t(found - values.begin());
    const double x = AxisX(axis, double(tracks.positions[index]));
    const double y = ValueY(range, double(*found), frameTop);
    svg += "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"3.5\" fill=\"#c0392b\" stroke=\"#fff\"/>\n";
    const double precision = std::max(1.0, NiceStep(axis.length, 400));
    const std::string label = (lowest ? "min at " : "max at ") + FormatBases(double(tracks.positions[index]), precision);
    const bool leftOfDot = x > AXIS_LEFT_PX + AXIS_WIDTH_PX - 110;
    const double labelY = lowest ? std::min(y - 6, frameTop + FRAME_HEIGHT - 12) : std::max(y + 14, frameTop + 22);
    AppendText(svg, leftOfDot ? x - 6 : x + 6, labelY, label,
               std::string("font-size=\"11\" font-weight=\"bold\" fill=\"#8e2a20\"") +
                   (leftOfDot ? " text-anchor=\"end\"" : ""));
}

std::string GridLines(const GenomeAxis& axis, double frameTop) {
    std::string d;
    for (const double tick : TickValues(axis.length, axis.tickStep)) {
        d += "M" + Coord(AxisX(axis, tick)) + " " + Coord(frameTop) + "v" + Coord(FRAME_HEIGHT);
    }
    return "<path d=\"" + d + "\" stroke=\"#e4e4e4\" fill=\"none\"/>\n";
}

// One framed curve with its title, grid and value labels.
void DrawTrack(std::string& svg, const CurveTracks& tracks, const std::vector<std::int64_t>& values,
               const TrackStyle& style, const GenomeAxis& axis, double trackTop) {
    const double frameTop = trackTop + FRAME_TOP;
    const ValueRange range = RangeOf(values);
    // A white halo keeps the title readable over boundary lines.
    AppendText(svg, AXIS_LEFT_PX, trackTop + TITLE_BASELINE, style.title,
               "font-size=\"12\" font-weight=\"bold\" fill=\"#333\" stroke=\"#fff\" stroke-width=\"3\" "
               "paint-order=\"stroke\"");
    AppendRect(svg, AXIS_LEFT_PX, frameTop, AXIS_WIDTH_PX, FRAME_HEIGHT, "fill=\"none\" stroke=\"#ccc\"");
    svg += GridLines(axis, frameTop);
    DrawValueLabels(svg, range, frameTop);
    svg += "<polyline class=\"track\" fill=\"none\" stroke=\"" + std::string(style.colour) +
           "\" stroke-width=\"1.4\" stroke-linejoin=\"round\" points=\"" +
           Polyline(tracks, values, range, axis, frameTop) + "\"/>\n";
    if (&values == &tracks.gcSkew && range.high > range.low) {
        MarkSkewTurn(svg, tracks, axis, range, frameTop, true);
        MarkSkewTurn(svg, tracks, axis, range, frameTop, false);
    }
}

}  // namespace

double DrawCurveTracks(std::string& svg, const CurveTracks& tracks, const std::vector<PlotRecord>& records,
                       const GenomeAxis& axis, double top) {
    const std::array<const std::vector<std::int64_t>*, 4> series = {&tracks.x, &tracks.y, &tracks.z, &tracks.gcSkew};
    const double bottom = top + 3 * TRACK_SPACING + FRAME_TOP + FRAME_HEIGHT;
    // Many boundaries would hide the curves; the gene map above still shows them all.
    if (records.size() <= MAX_BOUNDARIES_ACROSS_TRACKS) DrawRecordBoundaries(svg, records, axis, top + FRAME_TOP, bottom);
    AppendText(svg, AXIS_LEFT_PX + AXIS_WIDTH_PX, top + TITLE_BASELINE,
               "one point every " + FormatCount(tracks.window) + (tracks.window == 1 ? " base" : " bases") +
                   " (n adds 0)",
               "text-anchor=\"end\" font-size=\"11\" fill=\"#666\"");
    for (std::size_t t = 0; t < series.size(); ++t) {
        DrawTrack(svg, tracks, *series[t], TRACK_STYLES[t], axis, top + double(t) * TRACK_SPACING);
    }
    DrawGenomeTicks(svg, axis, bottom);
    AppendText(svg, AXIS_LEFT_PX + AXIS_WIDTH_PX / 2, bottom + 34, "position in the joined sequence",
               "text-anchor=\"middle\" font-size=\"12\" fill=\"#333\"");
    return bottom + 44 - top;
}

}  // namespace vaskel::plot
