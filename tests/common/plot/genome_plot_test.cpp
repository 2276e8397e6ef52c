/*
 * Checks the SVG drawing of a genome by rendering made-up inputs with RenderGenomeSvg and
 * searching the returned text. Some helpers build genes and genomes; others pull path data, track
 * points and text elements out with regular expressions, so the tests depend on the order of
 * attributes as well as on the picture. Pixel positions follow from one rule: the axis starts at x
 * = 100 and is 1470 px wide, so with 1000 bases one base takes 1.47 px. The last test hands the
 * document to xmllint and rsvg-convert where both are installed.
 */
#include "plot/genome_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "plot/plot_panels.h"
#include "temp_folder.h"

namespace vaskel {

namespace {

// Counts matches that do not overlap, as the search goes on behind the last one. The needle must
// not be empty, or the search would stay in place for ever.
std::size_t CountOf(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// Coordinates count from 1 and include both ends, so 1..200 is 200 bases long.
PlotGene Gene(std::uint64_t start, std::uint64_t end, bool forward, double score = 1.0,
              std::string startCodon = "ATG") {
    PlotGene gene;
    gene.start = start;
    gene.end = end;
    gene.forward = forward;
    gene.score = score;
    gene.startCodon = std::move(startCodon);
    return gene;
}

PlotGene Partial(std::uint64_t start, std::uint64_t end, bool forward, bool open5, bool open3) {
    // A gene open at its 5' end has no start codon to name; Edge stands in its place and is
    // counted like a codon in the header.
    PlotGene gene = Gene(start, end, forward, 2.0, open5 ? "Edge" : "GTG");
    gene.open5 = open5;
    gene.open3 = open3;
    return gene;
}

// Deterministic pseudo-random bases, n every so often.
std::string SyntheticSequence(std::size_t length) {
    std::string sequence(length, 'a');
    std::uint32_t state = 12345;
    for (char& base : sequence) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the letters are the same on each
        // run and platform.
        state = state * 1664525u + 1013904223u;
        // The top four bits pick one of 16 letters; a single one is n, so about one base in
        // sixteen is unknown.
        base = "acgtacgtacgtacgn"[state >> 28];
    }
    return sequence;
}

// Two records of 600 and 400 bases, a gap of 20 in the first, genes on both strands.
struct SmallDraft {
    std::string sequence = SyntheticSequence(1000);
    PlotInput input;
    SmallDraft() {
        input.title = "small draft";
        input.sequence = sequence;
        input.records = {{"contig_one", 0, 600}, {"contig_two", 600, 400}};
        // Offsets count from 0 but genes from 1: the gap covers bases 251..270, so the partial
        // gene at 271 begins right behind it.
        input.gaps = {{250, 20}};
        input.genes = {Gene(10, 240, true, 1.0), Gene(300, 590, false, 3.0, "TTG"),
                       Partial(271, 400, true, true, false), Partial(900, 1000, false, false, true)};
        input.scoreName = "Z index";
    }
};

// The points of every curve track, in document order.
std::vector<std::size_t> TrackPointCounts(const std::string& svg) {
    std::vector<std::size_t> counts;
    // The pattern itself holds a bracket followed by a quote, which would end a plain raw string,
    // hence the delimiter re. Other attributes may stand between class and points.
    const std::regex track(R"re(<polyline class="track"[^>]* points="([^"]*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), track); it != std::sregex_iterator(); ++it) {
        const std::string points = (*it)[1];
        // Points are parted by single spaces, so three points have two of them. An empty list has
        // no space either and must not count as one point.
        counts.push_back(points.empty() ? 0 : CountOf(points, " ") + 1);
    }
    return counts;
}

// The d attribute of every path of the class.
std::vector<std::string> PathData(const std::string& svg, const std::string& className) {
    std::vector<std::string> data;
    // The class name goes into the pattern unescaped, so it must be free of regex signs. The d
    // attribute has to follow class directly.
    const std::regex path("<path class=\"" + className + "\" d=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        data.push_back((*it)[1]);
    }
    return data;
}

// The text content of every <text> element.
std::vector<std::string> Texts(const std::string& svg) {
    std::vector<std::string> texts;
    // Matches text elements without child elements. The content comes back still escaped, as it
    // stands in the document.
    const std::regex text(R"re(<text[^>]*>([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1]);
    }
    return texts;
}

// The whole content of one element must match, so looking for 7 does not find 17.
bool HasText(const std::string& svg, const std::string& content) {
    const std::vector<std::string> texts = Texts(svg);
    return std::find(texts.begin(), texts.end(), content) != texts.end();
}

// A part of one element is enough, but text spread over two elements is not joined.
bool ContainsText(const std::string& svg, const std::string& part) {
    for (const std::string& text : Texts(svg)) {
        if (text.find(part) != std::string::npos) return true;
    }
    return false;
}

// A genome of the given length with a gene every 1000 bases, like a dense bacterium.
struct LargeGenome {
    std::string sequence;
    PlotInput input;
    LargeGenome(std::size_t length, std::size_t genes) : sequence(SyntheticSequence(length)) {
        input.title = "large";
        input.sequence = sequence;
        input.records = {{"chromosome", 0, length}};
        for (std::size_t i = 0; i < genes; ++i) {
            // Genes start length / genes bases apart and are 900 long: 10,000,000 bases and 10,000
            // genes give starts at 1, 1001, 2001 and a last end at 9,999,900. A spacing under 900
            // would make them overlap and could carry the last one past the end.
            const std::uint64_t start = i * (length / genes) + 1;
            // Two genes in three lie on the forward strand, and the scores run from 0 to at most
            // 96 / 7, about 13.7.
            PlotGene gene = Gene(start, start + 899, i % 3 != 0, double(i % 97) / 7.0);
            gene.open5 = i % 50 == 0;
            input.genes.push_back(gene);
        }
        input.scoreName = "Z index";
    }
};

}  // namespace

TEST(GenomePlot, OneGeneShapePerGene) {
    SmallDraft draft;
    const std::string svg = RenderGenomeSvg(draft.input);
    // Counting by class alone and by path with that class gives the same number, so no other kind
    // of element carries it.
    EXPECT_EQ(CountOf(svg, "class=\"gene\""), draft.input.genes.size());
    EXPECT_EQ(CountOf(svg, "<path class=\"gene\""), draft.input.genes.size());
    // Overlapping genes, a one-base-wide gene and one at the very end still get one shape each.
    draft.input.genes = {Gene(1, 2, true), Gene(1, 1000, true), Gene(5, 900, true), Gene(999, 1000, false)};
    EXPECT_EQ(CountOf(RenderGenomeSvg(draft.input), "class=\"gene\""), 4u);
}

struct Bounds {
    // The box starts inside out, so the first point visited sets all four sides.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
};

// The box around the outline of a path written with M, h, v, V and l commands.
Bounds PathBounds(const std::string& d) {
    Bounds box;
    double x = 0, y = 0;
    // The accepted commands draw straight lines, so the box around the corners is the box around
    // the whole outline.
    const auto visit = [&] {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    };
    // Numbers need no space before the next command: h29.4V12 splits into h, 29.4, V and 12.
    const std::regex token(R"re([MhvVlz]|-?[0-9.]+)re");
    std::vector<std::string> tokens;
    for (auto it = std::sregex_iterator(d.begin(), d.end(), token); it != std::sregex_iterator(); ++it) {
        tokens.push_back(it->str());
    }
    char command = 0;
    for (std::size_t i = 0; i < tokens.size();) {
        // A letter stays in force until the next one, so further numbers after a single l are read
        // as further steps.
        if (std::isalpha(static_cast<unsigned char>(tokens[i][0]))) command = tokens[i++][0];
        if (command == 'z') continue;
        // Uses up one token per call. The two reads for a point are separate statements, which
        // fixes that x is taken before y.
        const auto next = [&tokens, &i] { return std::stod(tokens[i++]); };
        // Lower-case commands add to the current point, while M and V set it.
        switch (command) {
            case 'M': x = next(); y = next(); break;
            case 'l': x += next(); y += next(); break;
            case 'h': x += next(); break;
            case 'v': y += next(); break;
            case 'V': y = next(); break;
            default: ADD_FAILURE() << "unexpected command " << command; return box;
        }
        visit();
    }
    return box;
}

struct ArrowCase {
    PlotGene gene;
    double left, right;  // pixel span of the gene on a 1000-base axis
};

void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << c.gene.start << ".." << c.gene.end << (c.gene.forward ? " +" : " -") << (c.gene.open3 ? " open 3'" : "");
}

class GenomePlotArrow : public testing::TestWithParam<ArrowCase> {};

TEST_P(GenomePlotArrow, OutlineCoversTheGeneAndOneRow) {
    const ArrowCase& c = GetParam();
    SmallDraft draft;
    draft.input.genes = {c.gene};
    const std::vector<std::string> shapes = PathData(RenderGenomeSvg(draft.input), "gene");
    ASSERT_EQ(shapes.size(), 1u);
    const Bounds box = PathBounds(shapes[0]);
    // The slack leaves room for rounded coordinates, whose errors add up over relative steps.
    EXPECT_NEAR(box.left, c.left, 0.15);
    EXPECT_NEAR(box.right, c.right, 0.15);
    // A row is 12 px high, with a pointed head as well as with a flat end.
    EXPECT_NEAR(box.bottom - box.top, 12.0, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GenomePlotArrow,
                         testing::Values(ArrowCase{Gene(1, 200, true), 100.0, 394.0},
                                         ArrowCase{Gene(1, 200, false), 100.0, 394.0},
                                         ArrowCase{Partial(801, 1000, true, false, true), 1276.0, 1570.0},
                                         ArrowCase{Partial(801, 1000, false, false, true), 1276.0, 1570.0},
                                         ArrowCase{Gene(501, 502, false), 835.0, 837.9}));

TEST(GenomePlot, ArrowsPointAlongTheirStrandAndOpenEndsAreFlat) {
    SmallDraft draft;
    // Replaces the genes left by the call before, draws this one alone and returns its path, or an
    // empty string when there is none.
    const auto shapeOf = [&draft](const PlotGene& gene) {
        draft.input.genes = {gene};
        const std::vector<std::string> shapes = PathData(RenderGenomeSvg(draft.input), "gene");
        return shapes.empty() ? std::string() : shapes[0];
    };
    // 1..200 of 1000 bases spans x 100..394 on the 1470 px axis.
    EXPECT_EQ(shapeOf(Gene(1, 200, true)).rfind("M100 ", 0), 0u);    // drawn from its 5' (left) end
    EXPECT_EQ(shapeOf(Gene(1, 200, false)).rfind("M394 ", 0), 0u);   // drawn from its 5' (right) end
    EXPECT_NE(shapeOf(Gene(1, 200, true)).find('l'), std::string::npos);  // a pointed head
    // The command l is the slanted step of a pointed head. The head sits at the 3' end, so a gene
    // open there has no l, while one open at its 5' end keeps it.
    EXPECT_EQ(shapeOf(Partial(1, 200, true, false, true)).find('l'), std::string::npos);
    EXPECT_EQ(shapeOf(Partial(1, 200, false, false, true)).find('l'), std::string::npos);
    EXPECT_NE(shapeOf(Partial(1, 200, true, true, false)).find('l'), std::string::npos);
}

TEST(GenomePlot, PartialGenesHaveADashedOutline) {
    SmallDraft draft;
    draft.input.genes = {Partial(1, 200, true, true, false)};
    const std::string partial = RenderGenomeSvg(draft.input);
    draft.input.genes = {Gene(1, 200, true)};
    const std::string whole = RenderGenomeSvg(draft.input);
    // The gene path must come straight after the opening tag of a dashed group, so a dashed line
    // elsewhere in the picture does not count.
    const std::regex dashedGroupWithGene(R"re(<g [^>]*stroke-dasharray[^>]*>\n<path class="gene")re");
    EXPECT_TRUE(std::regex_search(partial, dashedGroupWithGene));
    EXPECT_FALSE(std::regex_search(whole, dashedGroupWithGene));
}

TEST(GenomePlot, ScoreColoursSpanTheScoreRange) {
    SmallDraft draft;
    draft.input.genes = {Gene(1, 100, true, -2.0), Gene(200, 300, true, 0.5), Gene(400, 500, false, 7.0)};
    const std::string svg = RenderGenomeSvg(draft.input);
    // The lowest score, -2, takes the first colour and the highest, 7, the last. The two ends of
    // the range also appear as labels.
    EXPECT_EQ(CountOf(svg, "<g fill=\"" + ScoreColour(0) + "\">"), 1u);
    EXPECT_EQ(CountOf(svg, "<g fill=\"" + ScoreColour(SCORE_COLOURS - 1) + "\">"), 1u);
    EXPECT_TRUE(HasText(svg, "-2"));
    EXPECT_TRUE(HasText(svg, "7"));

    // Every gene with the same score: one colour, the middle of the scale.
    for (PlotGene& gene : draft.input.genes) gene.score = 4.0;
    const std::string flat = RenderGenomeSvg(draft.input);
    EXPECT_NE(flat.find("<g fill=\"" + ScoreColour(SCORE_COLOURS / 2) + "\">"), std::string::npos);
    EXPECT_EQ(CountOf(flat, "<g fill="), 1u);
    EXPECT_TRUE(HasText(flat, "all 4"));
}

TEST(GenomePlot, RecordsAndGapsAreDrawn) {
    SmallDraft draft;
    const std::string svg = RenderGenomeSvg(draft.input);
    EXPECT_TRUE(HasText(svg, "contig_one"));
    EXPECT_TRUE(HasText(svg, "contig_two"));
    // The boundary at base 600 of 1000 sits at x = 100 + 0.6 * 1470, on the map and on the tracks.
    const std::vector<std::string> boundaries = PathData(svg, "record-boundary");
    ASSERT_EQ(boundaries.size(), 2u);
    // Two records have one boundary between them, so one line is drawn in each path.
    for (const std::string& d : boundaries) {
        EXPECT_EQ(CountOf(d, "M"), 1u);
        EXPECT_EQ(d.rfind("M982 ", 0), 0u);
    }
    // The gap 250..270 starts at x = 467.5 and is 29.4 px wide.
    const std::vector<std::string> gaps = PathData(svg, "gap");
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].rfind("M467.5 ", 0), 0u);
    EXPECT_NE(gaps[0].find("h29.4V"), std::string::npos);
    EXPECT_TRUE(ContainsText(svg, "in 2 records, 1 gap"));
}

TEST(GenomePlot, RecordNamesThatDoNotFitAreLeftOut) {
    std::string sequence = SyntheticSequence(100000);
    PlotInput input;
    input.sequence = sequence;
    input.records = {{"wide_record", 0, 50000}};
    for (std::uint64_t offset = 50000; offset < 100000; offset += 10) {
        // A tiny record is 10 / 100000 * 1470 = 0.147 px wide, far too narrow for a name, and
        // about seven of them fall into one pixel column.
        input.records.push_back({"tiny_" + std::to_string(offset), offset, 10});
    }
    const std::string svg = RenderGenomeSvg(input);
    EXPECT_TRUE(HasText(svg, "wide_record"));
    EXPECT_FALSE(ContainsText(svg, "tiny_"));
    // 5000 boundaries in 735 px: at most one line per pixel column, and on the gene map only.
    const std::vector<std::string> boundaries = PathData(svg, "record-boundary");
    ASSERT_EQ(boundaries.size(), 1u);
    // The limit is 735 columns plus one, as both ends of the stretch can carry a line.
    EXPECT_LE(CountOf(boundaries[0], "M"), 736u);
    EXPECT_TRUE(ContainsText(svg, "in 5,001 records"));
}

TEST(GenomePlot, MarkupCharactersAreEscaped) {
    SmallDraft draft;
    draft.input.title = "genome & \"friends\"";
    draft.input.records[0].name = "a<b>&'c'";
    draft.input.scoreName = "Z <index>";
    draft.input.extraSummary = {{"seed & ORFs", "<5>"}};
    const std::string svg = RenderGenomeSvg(draft.input);
    EXPECT_NE(svg.find(">a&lt;b&gt;&amp;&apos;c&apos;</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>genome &amp; &quot;friends&quot;</title>"), std::string::npos);
    EXPECT_NE(svg.find("Z &lt;index&gt;"), std::string::npos);
    EXPECT_NE(svg.find("seed &amp; ORFs &lt;5&gt;"), std::string::npos);
    // Raw tags from the record name and the score name must not survive anywhere in the document.
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    EXPECT_EQ(svg.find("<index>"), std::string::npos);
}

TEST(GenomePlot, HeaderSummarisesGenomeAndGenes) {
    // GC 4 of 10; genes cover bases 1..6 (6 of 10), lengths 4 and 4.
    const std::string sequence = "ggccaaaatt";
    PlotInput input;
    input.title = "toy";
    input.sequence = sequence;
    input.records = {{"toy", 0, 10}};
    // The genes share bases 3 and 4. Density counts a base once, giving 6 of 10; adding up the
    // lengths would give 80%. The lower-case atg has to appear as ATG in the header.
    input.genes = {Gene(1, 4, true, 1.0, "atg"), Gene(3, 6, false, 2.0, "Edge")};
    input.extraSummary = {{"seed ORFs", "1644"}, {"re-training passes", "5"}};
    const std::string svg = RenderGenomeSvg(input);
    EXPECT_TRUE(HasText(svg, "toy"));
    EXPECT_TRUE(ContainsText(svg, "(10 bases) in 1 record"));
    EXPECT_TRUE(ContainsText(svg, "GC 40%"));
    // The expected text stops before the sign of the reverse strand, so the test does not fix
    // which character is drawn for it.
    EXPECT_TRUE(ContainsText(svg, "2 genes (1 on +, 1 on "));
    EXPECT_TRUE(ContainsText(svg, "coding density 60%"));
    EXPECT_TRUE(ContainsText(svg, "mean gene length 4 bp"));
    EXPECT_TRUE(ContainsText(svg, "ATG 50%"));
    EXPECT_TRUE(ContainsText(svg, "GTG 0%"));
    EXPECT_TRUE(ContainsText(svg, "Edge 50%"));
    EXPECT_TRUE(ContainsText(svg, "seed ORFs 1644"));
    EXPECT_TRUE(ContainsText(svg, "re-training passes 5"));
}

TEST(GenomePlot, ZeroGenes) {
    SmallDraft draft;
    draft.input.genes.clear();
    const std::string svg = RenderGenomeSvg(draft.input);
    EXPECT_EQ(CountOf(svg, "class=\"gene\""), 0u);
    EXPECT_TRUE(ContainsText(svg, "0 genes"));
    EXPECT_TRUE(HasText(svg, "no genes predicted"));
    // Without genes there is no total to take shares of, so the header says none in place of
    // percentages.
    EXPECT_TRUE(HasText(svg, "Start codons: none"));
    EXPECT_EQ(TrackPointCounts(svg).size(), 4u);  // the curves do not need genes
}

TEST(GenomePlot, TenMegabaseGenomeWithTenThousandGenesStaysUnderOneMegabyte) {
    const LargeGenome genome(10'000'000, 10'000);
    const std::string svg = RenderGenomeSvg(genome.input);
    // This leaves less than 100 bytes a gene, tracks included, so shapes have to be written in a
    // short form.
    EXPECT_LT(svg.size(), 1'000'000u);
    EXPECT_EQ(CountOf(svg, "class=\"gene\""), 10'000u);
    const std::vector<std::size_t> points = TrackPointCounts(svg);
    ASSERT_EQ(points.size(), 4u);
    for (const std::size_t count : points) {
        EXPECT_GT(count, 500u);  // still a curve, not a few segments
        // One point per base would be 10,000,000, so the curves have to be reduced to about the
        // resolution of the axis.
        EXPECT_LE(count, 2000u);
    }
}

TEST(GenomePlot, SameInputSameBytes) {
    SmallDraft draft;
    // Nothing in the output may hang on the time, on memory addresses or on the order of a hash
    // table.
    EXPECT_EQ(RenderGenomeSvg(draft.input), RenderGenomeSvg(draft.input));
}

struct AxisCase {
    std::size_t length;
    std::vector<std::string> labels;  // tick labels expected among the texts
};

void PrintTo(const AxisCase& c, std::ostream* out) { *out << c.length << " bases"; }

class GenomePlotAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(GenomePlotAxis, TickLabelsInBasesWithUnits) {
    const std::string sequence = SyntheticSequence(GetParam().length);
    PlotInput input;
    input.sequence = sequence;
    const std::string svg = RenderGenomeSvg(input);
    for (const std::string& label : GetParam().labels) EXPECT_TRUE(HasText(svg, label)) << label;
}

INSTANTIATE_TEST_SUITE_P(Lengths, GenomePlotAxis,
                         testing::Values(AxisCase{10'000'000, {"0", "1 Mb", "5 Mb", "10 Mb"}},
                                         AxisCase{4'641'652, {"500 kb", "1 Mb", "1.5 Mb", "4.5 Mb"}},
                                         AxisCase{48'502, {"5 kb", "45 kb"}},
                                         AxisCase{900, {"100 bp", "900 bp"}}));

struct EdgeCase {
    // Serves as the title in the picture and, with other signs replaced, as the name of the test.
    const char* name;
    std::string sequence;
    std::vector<PlotRecord> records;
    std::vector<PlotGene> genes;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class GenomePlotEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(GenomePlotEdge, RendersACompleteDocument) {
    const EdgeCase& c = GetParam();
    PlotInput input;
    input.title = c.name;
    input.sequence = c.sequence;
    input.records = c.records;
    input.genes = c.genes;
    const std::string svg = RenderGenomeSvg(input);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"1600\""), std::string::npos);
    // The closing tag and its line break are 7 characters, so a document cut short fails here.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(CountOf(svg, "class=\"gene\""), c.genes.size());
    // A division by a zero length could leave nan or inf, and very large or small numbers an
    // exponent. The search covers the whole document, so case names and record names must not
    // contain these letters.
    for (const char* bad : {"nan", "inf", "e+", "e-0"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
}

// These inputs bring lengths down to zero in different places: no bases, a record without bases
// between two others, a sequence without a known base, and genes that lie on no sequence at all.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GenomePlotEdge,
    testing::Values(EdgeCase{"empty", "", {}, {}},
                    EdgeCase{"one base", "g", {{"r", 0, 1}}, {}},
                    EdgeCase{"tiny with a gene", "atgaaataa", {{"r", 0, 9}}, {Gene(1, 9, true)}},
                    EdgeCase{"empty record among others", "acgtacgtac",
                             {{"a", 0, 5}, {"empty", 5, 0}, {"b", 5, 5}}, {Gene(2, 9, false)}},
                    EdgeCase{"all n", std::string(500, 'n'), {{"gap only", 0, 500}}, {}},
                    EdgeCase{"no sequence, genes only", "", {}, {Gene(1, 300, true), Gene(400, 900, false)}}),
    [](const testing::TestParamInfo<EdgeCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts letters, digits and underscores in a test name, so "one base" becomes
        // one_base. Names must still differ after this change.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The document is read by real tools: it parses as XML and renders as an image.
class GenomePlotTools : public InTempFolder {
protected:
    static bool OnPath(const std::string& tool) {
        // The shell looks the tool up and returns 0 if it is found. The name goes into the command
        // as it stands, so pass a plain program name.
        return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    static void ExpectParsesAndRenders(const PlotInput& input) {
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the tools read it. A named stream would still be open during the
        // calls below.
        std::ofstream("plot.svg", std::ios::binary) << RenderGenomeSvg(input);
        EXPECT_EQ(std::system("xmllint --noout plot.svg"), 0);
        EXPECT_EQ(std::system("rsvg-convert -w 1600 -o plot.png plot.svg"), 0);
        // An exit status of 0 does not show that a picture was written, so the size of the PNG is
        // checked as well.
        EXPECT_GT(Slurp("plot.png").size(), 1000u);
    }
};

TEST_F(GenomePlotTools, ParsesAndRenders) {
    if (!OnPath("xmllint") || !OnPath("rsvg-convert")) GTEST_SKIP() << "xmllint or rsvg-convert not on PATH";
    SmallDraft draft;
    draft.input.title = "draft <&> \"quoted\"";
    draft.input.records[1].name = "x'<y>&";
    draft.input.extraSummary = {{"seed ORFs", "12"}};
    ExpectParsesAndRenders(draft.input);
    draft.input.genes.clear();
    ExpectParsesAndRenders(draft.input);
    // An input with nothing set must still give a document that both tools accept.
    ExpectParsesAndRenders(PlotInput{});
}

}  // namespace vaskel
