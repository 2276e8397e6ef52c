// One self-contained SVG picture of a genome and its predicted genes: a gene
// map on both strands, the cumulative curve components and GC skew along the
// same axis, a summary header and a gene-length histogram.
// Cannot fail: empty input gives an empty (but well-formed) result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaskel::inline plot {

// One record (contig) of the genome, laid end to end with the others.
struct PlotRecord {
    std::string name;
    std::uint64_t offset = 0;  // 0-based in the joined sequence
    std::uint64_t length = 0;
};

// A run of unknown bases (an assembly gap), 0-based start in the joined sequence.
struct PlotGap {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

struct PlotGene {
    std::uint64_t start = 0, end = 0;  // 1-based, inclusive, joined coordinates, start < end
    bool forward = true;               // strand: true for +, false for -
    double score = 0.0;                // the program's score (colour scale from the min..max of all genes)
    bool open5 = false, open3 = false; // partial: runs off a record end or a gap at its 5' / 3' end
    std::string startCodon;            // "ATG", "GTG", "TTG", other codons, or "Edge" for a 5'-partial gene
};

struct PlotInput {
    std::string title;                  // genome name (file name or first record name)
    std::string_view sequence;          // joined sequence, lower-case a/c/g/t/n (n = anything else)
    std::vector<PlotRecord> records;
    std::vector<PlotGap> gaps;
    std::vector<PlotGene> genes;
    std::string scoreName;              // "Z index" or "VZ score", for the colour legend
    std::vector<std::pair<std::string, std::string>> extraSummary;  // label, value pairs for the header
};

// The whole SVG document, 1600 px wide. The same input gives the same bytes.
std::string RenderGenomeSvg(const PlotInput& input);

}  // namespace vaskel::plot
