/*
 * Checks that refinement models survive being written as text and read back, and that unusable
 * text or files are refused with an exact message. One builder fills a model with values that are
 * hard to print; the round trip writes two such models, parses them and compares text and bits.
 * The refusal cases made from a valid text edit it, then leave the checksum stale or compute it
 * anew, depending on the check they aim at. The last test goes through a real file and adds the
 * checks on genetic code and model count.
 */
#include "bacterial/refine/refine_model_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>

#include "bacterial/default/model_file.h"
#include "temp_folder.h"

namespace vaskel::bacterial {

namespace {

// Doubles that a decimal text of a few digits would not bring back exactly.
double Awkward(std::size_t i, double scale) {
    constexpr double values[] = {0.1, -1.0 / 3, M_PI, -0.0, DBL_MIN, DBL_TRUE_MIN, DBL_MAX / 8, -DBL_EPSILON, 1e-300};
    // Each full pass over the nine values adds 1e-9, so 0.1 or -1/3 comes back slightly changed:
    // at scale 2, i = 10 gives -2/3 + 1e-9. DBL_MIN and its like stay tiny only in the first pass;
    // later the added term swamps them.
    return values[i % std::size(values)] * scale + double(i / std::size(values)) * 1e-9;
}

template <typename Values>
void FillAwkward(Values& values, double scale) {
    std::size_t i = 0;
    for (double& v : values) v = Awkward(i++, scale);
}

// The tables get different scales so that a reader swapping two of them is caught: intercept
// starts at 0.3, slope at 0.4.
RefineModel AwkwardModel(const std::string& name) {
    RefineModel m;
    m.name = name;
    m.geneticCode = 4;
    m.geneMinLen = 120;
    m.gc = 0.50791;
    FillAwkward(m.codingWeight, 1.0);
    m.codingConstant = -1.0 / 7;
    FillAwkward(m.bodyPairs.logRatio, 2.0);
    FillAwkward(m.calibration.intercept, 3.0);
    FillAwkward(m.calibration.slope, 4.0);
    FillAwkward(m.calibration.pairSlope, 5.0);
    FillAwkward(m.calibration.priorLogOdds, -6.0);
    FillAwkward(m.headPairs.logRatio, 7.0);
    StartModel& s = m.starts;
    s.motif.width = 5;
    s.motif.minSpacer = 4;
    s.motif.maxSpacer = 12;
    s.motif.pwm.assign(5, {0.1, 0.2, 0.3, 0.4});
    // One entry for each spacer from 4 to 12, hence 9.
    s.motif.spacer.assign(9, 1.0 / 9);
    s.motif.share = 0.7;
    FillAwkward(s.motif.background, 0.25);
    FillAwkward(s.motifBins, 8.0);
    FillAwkward(s.codon, 9.0);
    s.upstreamBases.assign(UPSTREAM_WINDOW, {1.0 / 3, -0.5, 0.25, DBL_MIN});
    s.downstreamBases.assign(DOWNSTREAM_WINDOW, {-1.0 / 3, 0.5, -0.25, DBL_EPSILON});
    FillAwkward(s.passedCodon, 10.0);
    FillAwkward(s.meanTrueTerms, 11.0);
    FillAwkward(s.weights, 12.0);
    s.trained = true;
    // Must not descend; the repeated 300 checks that equal neighbours are accepted.
    m.geneLengths = {93, 300, 300, 1500.5};
    m.startEvidence.lowest = -3.25;
    m.startEvidence.logRatio = {-1.0 / 3, 0.1, M_PI};
    // 1 + 2 + ... + 64 = 2080, so the shares sum to 1.
    for (std::size_t c = 0; c < 64; ++c) m.codonUsage[c] = (c + 1) / 2080.0;
    return m;
}

TEST(RefineModelFile, TextReadsBackBitForBit) {
    const std::vector<RefineModel> set = {AwkwardModel("first"), AwkwardModel("second")};
    const std::string text = RefineModelsText(set);
    std::vector<RefineModel> read;
    ASSERT_EQ(ParseRefineModels(text, read), "");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "second");
    EXPECT_EQ(read[0].geneticCode, 4);
    EXPECT_EQ(read[0].geneMinLen, 120u);
    EXPECT_EQ(read[0].starts.motif.pwm.size(), 5u);
    EXPECT_TRUE(read[0].starts.trained);
    // Every value is in the text, so the same text means the same bits.
    EXPECT_EQ(RefineModelsText(read), text);
    // Equal texts could also come from a writer that rounds the same way twice. Comparing bytes
    // with the original rules that out and, unlike ==, tells 0.0 from -0.0.
    for (std::size_t i = 0; i < SVM_ROW; ++i)
        EXPECT_EQ(std::memcmp(&read[0].codingWeight[i], &set[0].codingWeight[i], sizeof(double)), 0) << i;
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct Refusal {
    const char* name;
    std::string text;
    const char* error;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

std::string Text() { return RefineModelsText({AwkwardModel("one")}); }

// Changes the first match only. If the text lacks it, find gives npos and replace throws, so an
// edit can't silently do nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The body with its checksum line taken off, changed, and checksummed again.
std::string Rechecked(const std::string& from, const std::string& to) {
    const std::string text = Text();
    // With the old checksum, these edits would be reported as a mismatch before the check they aim
    // at.
    return WithChecksum(Replaced(text.substr(0, text.rfind("checksum ")), from, to));
}

class RefineModelRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RefineModelRefusal, SaysWhatIsWrong) {
    std::vector<RefineModel> read;
    EXPECT_EQ(ParseRefineModels(GetParam().text, read), GetParam().error);
    // Holds for missing_model too, where one whole model precedes the error: no partial set is
    // handed out.
    EXPECT_TRUE(read.empty());
}

// newer_format keeps its stale checksum yet expects the version message, so the version must be
// checked first. In unsorted_lengths, 1.74p+6 is hexadecimal for 93; p+9 makes it 744, above the
// 300 that follows.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefineModelRefusal,
    testing::Values(
        Refusal{"default_model", ModelText(VaskelModel{}),
                "holds the default method's model, not a --refine model (use it without --refine)"},
        Refusal{"not_a_model", ">genome\nacgt\n", "is not a vaskel model file"},
        Refusal{"newer_format", Replaced(Text(), "format 1\n", "format 2\n"),
                "was written in format version 2; this vaskel reads version 1"},
        Refusal{"cut", Text().substr(0, 5000), "is truncated (its last line is cut)"},
        Refusal{"no_checksum", Text().substr(0, Text().rfind("checksum ")), "is truncated (it has no checksum line)"},
        Refusal{"damaged", Replaced(Text(), "\nmodel one\n", "\nmodel two\n"), "is damaged (its checksum does not match)"},
        Refusal{"no_models", Rechecked("models 1\n", "models 0\n"), "is damaged: bad models count"},
        Refusal{"missing_model", Rechecked("models 1\n", "models 2\n"), "is damaged: it ends before 'model'"},
        Refusal{"short_pairs", Rechecked("body_pairs 4096", "body_pairs 4095"), "is damaged: bad body_pairs count"},
        Refusal{"unsorted_lengths", Rechecked("gene_lengths 4 1.74p+6", "gene_lengths 4 1.74p+9"),
                "is damaged: bad gene_lengths order"},
        Refusal{"unknown_code", Rechecked("genetic_code 4\n", "genetic_code 7\n"), "is damaged: bad genetic_code"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

class RefineModelFileRead : public InTempFolder {};

TEST_F(RefineModelFileRead, RefusesAnotherCodeOrASetWhereOneIsWanted) {
    const std::string path = "set.model";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path) << RefineModelsText({AwkwardModel("a"), AwkwardModel("b")});
    std::vector<RefineModel> read;
    EXPECT_EQ(ReadRefineModelFile(path, MycoplasmaCode(), false, read), "");
    EXPECT_EQ(read.size(), 2u);
    EXPECT_EQ(ReadRefineModelFile(path, MycoplasmaCode(), true, read),
              "ERROR!!! The model file '" + path +
                  "' holds a set of 2 models; --refine --model takes one (a set goes with --meta).");
    // Passing false accepts a set, so only the genetic code can cause this refusal.
    EXPECT_EQ(ReadRefineModelFile(path, BacterialCode(), false, read),
              "ERROR!!! The model file '" + path +
                  "' was trained with translation table 4, not with 11 (see --code and -m).");
    EXPECT_EQ(ReadRefineModelFile("none", BacterialCode(), false, read), "ERROR!!! Can't open the model file 'none'.");
}

}  // namespace

}  // namespace vaskel::bacterial
