// The panels of the genome picture, each drawn into the SVG text at a given height.
// Cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "plot/genome_plot.h"
#include "plot/plot_measures.h"

namespace vaskel::inline plot {

inline constexpr double PLOT_WIDTH_PX = 1600.0;
inline constexpr double AXIS_LEFT_PX = 100.0;
inline constexpr double AXIS_RIGHT_MARGIN_PX = 30.0;
inline constexpr double AXIS_WIDTH_PX = PLOT_WIDTH_PX - AXIS_LEFT_PX - AXIS_RIGHT_MARGIN_PX;
inline constexpr int SCORE_COLOURS = 16;

// The genome axis shared by the gene map and the tracks.
struct GenomeAxis {
    double length = 1.0;  // bases, never 0
    double tickStep = 1.0;
};

GenomeAxis MakeGenomeAxis(const PlotInput& input);

// Pixel column of a 0-based base boundary.
double AxisX(const GenomeAxis& axis, double bases);

// The colour of score bin 0 (lowest) .. SCORE_COLOURS - 1 (highest), "#rrggbb".
std::string ScoreColour(int bin);

// The bin of a score within min..max; the middle bin when the range has no width.
int ScoreBin(double score, double minScore, double maxScore);

// Each drawer appends its panel with top edge at `top` and returns the height used.
double DrawGeneMap(std::string& svg, const PlotInput& input, const GenomeAxis& axis,
                   const GeneSummary& summary, double top);
double DrawCurveTracks(std::string& svg, const CurveTracks& tracks, const std::vector<PlotRecord>& records,
                       const GenomeAxis& axis, double top);
double DrawLengthHistogram(std::string& svg, const std::vector<PlotGene>& genes, const GeneSummary& summary,
                           double top);

// Tick labels in bases under a horizontal line at y.
void DrawGenomeTicks(std::string& svg, const GenomeAxis& axis, double y);

// Record boundaries as dashed lines from y1 to y2, at most one per pixel column.
void DrawRecordBoundaries(std::string& svg, const std::vector<PlotRecord>& records, const GenomeAxis& axis,
                          double y1, double y2);

}  // namespace vaskel::plot
