// The SVG document: header with the genome summary and the legend, then the panels.
#include "plot/genome_plot.h"

#include <algorithm>
#include <cmath>

#include "plot/plot_panels.h"
#include "plot/svg_text.h"

namespace vaskel::inline plot {

namespace {

constexpr double HEADER_LEFT_PX = 30.0;
constexpr double LEGEND_LEFT_PX = 1180.0;
constexpr double LEGEND_SWATCH_PX = 14.0;
constexpr std::size_t TITLE_MAX_CHARS = 70;  // clear of the legend at 22 px
constexpr const char* SEPARATOR = "  \xc2\xb7  ";  // a spaced middle dot
constexpr const char* HEADER_STYLE = "font-size=\"14\" fill=\"#222\"";

// The limit counts bytes, not letters, so a title in a multi-byte script is cut after fewer than
// 70 letters. The mark appended on a cut comes on top of the limit.
std::string ShortTitle(const std::string& title) {
    if (title.empty()) return "genome";
    if (title.size() <= TITLE_MAX_CHARS) return title;
    std::size_t cut = TITLE_MAX_CHARS;
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    return title.substr(0, cut) + "\xe2\x80\xa6";
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return FormatCount(count) + " " + (count == 1 ? one : many);
}

std::string GenomeLine(const PlotInput& input, const CurveTracks& tracks) {
    const std::uint64_t length = input.sequence.size();
    // Three significant digits for the short form: 48.5 kb, 4.64 Mb.
    const double precision = length >= 100 ? std::pow(10.0, std::floor(std::log10(double(length))) - 2) : 1.0;
    // For 48,502 bases floor(log10) is 4, so the precision is 10^2 = 100 bases and the short form
    // reads 48.5 kb. Below 100 bases the formula would ask for fractions of a base, hence the
    // fixed 1.
    std::string line = "Genome: " + FormatBases(double(length), precision) + " (" + Plural(length, "base", "bases") + ")";
    // A genome passed without a record list is still reported as one record.
    line += " in " + Plural(std::max<std::size_t>(input.records.size(), 1), "record", "records");
    if (!input.gaps.empty()) line += ", " + Plural(input.gaps.size(), "gap", "gaps");
    // The share is taken over knownBases, not over the genome length; with none known it is 0
    // instead of 0/0.
    const double gc = tracks.knownBases ? double(tracks.gcBases) / double(tracks.knownBases) : 0.0;
    return line + SEPARATOR + "GC " + FormatPercent(gc);
}

// The minus-strand figure is the rest of the count, so the two strands add up to the total as long
// as forward does not exceed count. Without genes the line stops before the mean, which would have
// nothing to average.
std::string GeneLine(const GeneSummary& summary, std::uint64_t genomeLength) {
    std::string line = Plural(summary.count, "gene", "genes");
    if (summary.count == 0) return line + SEPARATOR + "coding density 0%";
    line += " (" + FormatCount(summary.forward) + " on +, " + FormatCount(summary.count - summary.forward) +
            " on \xe2\x88\x92)";
    const double density = genomeLength ? double(summary.codingBases) / double(genomeLength) : 0.0;
    line += SEPARATOR + std::string("coding density ") + FormatPercent(density);
    return line + SEPARATOR + "mean gene length " + FormatCount(std::uint64_t(std::lround(summary.meanLength))) + " bp";
}

std::string StartLine(const GeneSummary& summary) {
    // The names must stand in the order of the classes in summary.starts. If START_CLASSES grew
    // without a new name here, the array would end in null pointers, and building a string from
    // one is undefined.
    static const char* NAMES[START_CLASSES] = {"ATG", "GTG", "TTG", "other", "Edge"};
    std::string line = "Start codons:";
    // Returning here also keeps the loop below from dividing by a zero count.
    if (summary.count == 0) return line + " none";
    for (int i = 0; i < START_CLASSES; ++i) {
        if (i > 0) line += SEPARATOR;
        line += std::string(" ") + NAMES[i] + " " + FormatPercent(double(summary.starts[i]) / double(summary.count));
    }
    return line;
}

std::string ExtraLine(const PlotInput& input) {
    std::string line;
    for (const auto& [label, value] : input.extraSummary) {
        if (!line.empty()) line += SEPARATOR;
        line += label + " " + value;
    }
    return line;
}

void DrawLegend(std::string& svg, const PlotInput& input, const GeneSummary& summary) {
    const std::string name = input.scoreName.empty() ? "score" : input.scoreName;
    AppendText(svg, LEGEND_LEFT_PX, 30, "Gene colour: " + name, "font-size=\"12\" font-weight=\"bold\" fill=\"#333\"");
    const double barWidth = 240.0 / SCORE_COLOURS;
    // Each swatch is 0.2 px wider than its slot, so neighbours overlap and no hairline shows
    // between the colours.
    for (int bin = 0; bin < SCORE_COLOURS; ++bin) {
        AppendRect(svg, LEGEND_LEFT_PX + bin * barWidth, 38, barWidth + 0.2, 12,
                   "fill=\"" + ScoreColour(bin) + "\"");
    }
    const std::string style = "font-size=\"11\" fill=\"#444\"";
    if (summary.count == 0) {
        AppendText(svg, LEGEND_LEFT_PX, 63, "no genes", style);
    } else if (summary.scaleHigh > summary.scaleLow) {
        // The ends of the scale are the 2nd and 98th percentiles; scores beyond them take the end colours.
        const bool lowClamped = summary.minScore < summary.scaleLow;
        const bool highClamped = summary.maxScore > summary.scaleHigh;
        // The sign is added only at an end that some score lies beyond. With a scale of 0.10 to
        // 0.90 and scores from 0.20 to 0.95, the left label is a plain 0.10 and the right one
        // carries the sign before 0.90.
        AppendText(svg, LEGEND_LEFT_PX, 63, (lowClamped ? "\u2264 " : "") + FormatDecimal(summary.scaleLow, 2), style);
        AppendText(svg, LEGEND_LEFT_PX + 240, 63, (highClamped ? "\u2265 " : "") + FormatDecimal(summary.scaleHigh, 2),
                   "text-anchor=\"end\" " + style);
    } else if (summary.maxScore > summary.minScore) {
        // The scale ends coincide here although the scores differ, as happens when only a few
        // outliers stray from one common value. ScoreBin then gives every gene the middle colour,
        // so a single centred label replaces the two ends.
        AppendText(svg, LEGEND_LEFT_PX + 120, 63, "nearly all " + FormatDecimal(summary.scaleLow, 2),
                   "text-anchor=\"middle\" " + style);
    } else {
        AppendText(svg, LEGEND_LEFT_PX + 120, 63, "all " + FormatDecimal(summary.minScore, 2),
                   "text-anchor=\"middle\" " + style);
    }
    // Key to the other marks of the gene map.
    const double keyY = 80;
    // The three samples of this key repeat by hand the stroke and fill settings used in DrawGenes,
    // DrawGaps and DrawRecordBoundaries. A change of style there has to be made here too, or the
    // key no longer matches the map.
    svg += "<path d=\"M" + Coord(LEGEND_LEFT_PX) + " " + Coord(keyY) +
           "h28v12h-28z\" fill=\"#ddd\" stroke=\"#111\" stroke-width=\"0.8\" stroke-dasharray=\"2 1.5\"/>\n";
    AppendText(svg, LEGEND_LEFT_PX + 34, keyY + 10, "partial gene", style);
    AppendRect(svg, LEGEND_LEFT_PX + 120, keyY, LEGEND_SWATCH_PX, 12, "fill=\"#d0443e\" fill-opacity=\"0.5\"");
    AppendText(svg, LEGEND_LEFT_PX + 120 + LEGEND_SWATCH_PX + 6, keyY + 10, "gap", style);
    AppendLine(svg, LEGEND_LEFT_PX + 180, keyY - 1, LEGEND_LEFT_PX + 180, keyY + 13,
               "stroke=\"#8a8a8a\" stroke-dasharray=\"3 3\"");
    AppendText(svg, LEGEND_LEFT_PX + 186, keyY + 10, "record boundary", style);
}

// Returns the height of the header.
double DrawHeader(std::string& svg, const PlotInput& input, const CurveTracks& tracks, const GeneSummary& summary,
                  std::uint64_t genomeLength) {
    AppendText(svg, HEADER_LEFT_PX, 34, ShortTitle(input.title), "font-size=\"22\" font-weight=\"bold\" fill=\"#111\"");
    std::vector<std::string> lines = {GenomeLine(input, tracks), GeneLine(summary, genomeLength), StartLine(summary)};
    if (!input.extraSummary.empty()) lines.push_back(ExtraLine(input));
    double y = 60;
    for (const std::string& line : lines) {
        AppendText(svg, HEADER_LEFT_PX, y, line, HEADER_STYLE);
        y += 20;
    }
    DrawLegend(svg, input, summary);
    // Three lines leave y at 60 + 3 * 20 = 120 and the extra line makes it 140. The floor of 110
    // matters only if lines are taken out: it keeps the panels clear of the legend, whose key
    // reaches down to y = 93.
    return std::max(y, 110.0);
}

}  // namespace

// Panels are stacked from top to bottom: each drawing call appends its markup at the given y and
// returns the height it used, which moves y on for the next. A new panel must return its full
// height, or the following one is drawn over it.
std::string RenderGenomeSvg(const PlotInput& input) {
    const GenomeAxis axis = MakeGenomeAxis(input);
    const CurveTracks tracks = WalkCurveTracks(input.sequence);
    // Without a sequence the axis length stands in, which reaches to the farthest record, gap or
    // gene and is at least 1, so the coding density still has a divisor.
    const std::uint64_t genomeLength = input.sequence.empty() ? std::uint64_t(axis.length) : input.sequence.size();
    const GeneSummary summary = SummariseGenes(input.genes, genomeLength);

    std::string body;
    // Only a size estimate to save reallocations; a longer body still grows as needed.
    body.reserve(64 * input.genes.size() + 200000);
    double y = DrawHeader(body, input, tracks, summary, genomeLength);
    y += DrawGeneMap(body, input, axis, summary, y);
    y += DrawCurveTracks(body, tracks, input.records, axis, y);
    y += 10;
    y += DrawLengthHistogram(body, input.genes, summary, y);
    // The height is known only after the last panel, which is why the body is built before the
    // opening svg tag. Rounding up keeps the bottom edge from being cut, and using the same text
    // for height and viewBox keeps one user unit equal to one pixel.
    const std::string height = Coord(std::ceil(y));

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"" + height + "\" viewBox=\"0 0 1600 " +
           height + "\" font-family=\"sans-serif\">\n";
    // This title is pasted straight into the markup, so characters such as & and < must be escaped
    // here.
    svg += "<title>" + EscapeXml(ShortTitle(input.title)) + "</title>\n";
    // SVG paints in document order, so the white background has to come before the body.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    svg += body;
    svg += "</svg>\n";
    return svg;
}

}  // namespace vaskel::plot
