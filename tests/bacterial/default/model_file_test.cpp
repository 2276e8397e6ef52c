#include "bacterial/default/model_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "temp_folder.h"

namespace vaskel::bacterial {

namespace {

// Doubles that a decimal text of a few digits would not bring back exactly.
constexpr double AWKWARD[] = {0.1, -1.0 / 3, M_PI, -0.0, DBL_MIN, DBL_TRUE_MIN, DBL_MAX / 8, -DBL_EPSILON,
                              1e-300, 123456789.123456789};

// The awkward values themselves first, then values near them.
double Awkward(std::size_t i, double scale) {
    const double value = AWKWARD[i % std::size(AWKWARD)] * scale;
    return i < std::size(AWKWARD) ? value : value + double(i) * 1e-9;
}

ScaledModel AwkwardSvm(double scale) {
    ScaledModel m;
    m.svm.weights.resize(SVM_ROW);
    for (std::size_t i = 0; i < SVM_ROW; ++i) {
        m.svm.weights[i] = Awkward(i, scale);
        m.ranges.min[i] = -Awkward(i + 3, scale);
        m.ranges.max[i] = Awkward(i + 7, scale);
    }
    m.svm.b = -scale / 7;
    return m;
}

VaskelModel AwkwardModel() {
    VaskelModel model;
    model.geneticCode = 4;
    model.geneMinLen = 120;
    model.gc = 0.50791;
    model.seedCount = 1234;
    model.first = AwkwardSvm(1.0);
    for (std::size_t k = 0; k < PASS_MODELS; ++k) model.passes.push_back(AwkwardSvm(k + 2.0));
    model.codingZoneTrained = true;
    for (std::size_t i = 0; i < CODING_ZONE_COEFFICIENTS; ++i) model.codingZone[i] = Awkward(i, -0.5);
    model.startTrained = true;
    model.start.window = {-13, -7};
    for (std::size_t i = 0; i < model.start.coefficients.size(); ++i) model.start.coefficients[i] = Awkward(i, 3.0);
    model.refineStart = {0.25, -DBL_MIN};
    return model;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <typename Values>
void ExpectSameBits(const Values& expected, const Values& got, const char* what) {
    ASSERT_EQ(std::size(expected), std::size(got)) << what;
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(SameBits(expected[i], got[i])) << what << "[" << i << "] " << expected[i] << " " << got[i];
}

void ExpectSameSvm(const ScaledModel& expected, const ScaledModel& got) {
    EXPECT_TRUE(SameBits(expected.svm.b, got.svm.b));
    ExpectSameBits(expected.svm.weights, got.svm.weights, "weights");
    ExpectSameBits(expected.ranges.min, got.ranges.min, "range_min");
    ExpectSameBits(expected.ranges.max, got.ranges.max, "range_max");
}

void ExpectSameModel(const VaskelModel& expected, const VaskelModel& got) {
    EXPECT_EQ(got.geneticCode, expected.geneticCode);
    EXPECT_EQ(got.geneMinLen, expected.geneMinLen);
    EXPECT_TRUE(SameBits(got.gc, expected.gc));
    EXPECT_EQ(got.seedCount, expected.seedCount);
    ExpectSameSvm(expected.first, got.first);
    ASSERT_EQ(got.passes.size(), expected.passes.size());
    for (std::size_t k = 0; k < expected.passes.size(); ++k) ExpectSameSvm(expected.passes[k], got.passes[k]);
    EXPECT_EQ(got.codingZoneTrained, expected.codingZoneTrained);
    if (expected.codingZoneTrained) ExpectSameBits(expected.codingZone, got.codingZone, "coding_zone");
    EXPECT_EQ(got.startTrained, expected.startTrained);
    if (expected.startTrained) {
        EXPECT_EQ(got.start.window.first, expected.start.window.first);
        EXPECT_EQ(got.start.window.last, expected.start.window.last);
        ExpectSameBits(expected.start.coefficients, got.start.coefficients, "start");
    }
    ExpectSameBits(expected.refineStart, got.refineStart, "refine_start");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The text without its checksum line, changed, then with the right checksum:
// what a program that writes the format wrongly would leave.
std::string Rewritten(const std::string& text, const std::string& from, const std::string& to) {
    const std::string body = text.substr(0, text.rfind("checksum "));
    return WithChecksum(Replaced(body, from, to));
}

}  // namespace

TEST(ModelFileTest, RoundTripIsBitExact) {
    VaskelModel untrained = AwkwardModel();
    untrained.codingZoneTrained = untrained.startTrained = false;
    untrained.refineStart.clear();
    untrained.geneticCode = 11;
    for (const VaskelModel& model : {AwkwardModel(), untrained}) {
        const std::string text = ModelText(model);
        VaskelModel read;
        ASSERT_EQ(ParseModel(text, read), "");
        ExpectSameModel(model, read);
        EXPECT_EQ(ModelText(read), text);
    }
}

// A model with the numbers a training gives: small weights, ranges about [-1, 1].
VaskelModel SaneModel() {
    VaskelModel model = AwkwardModel();
    for (ScaledModel* m : {&model.first, &model.passes[0], &model.passes[1], &model.passes[2], &model.passes[3],
                           &model.passes[4]}) {
        for (std::size_t i = 0; i < SVM_ROW; ++i) {
            m->svm.weights[i] = 0.01 * double(i % 7) - 0.03;
            m->ranges.min[i] = -1.0 + 0.001 * double(i % 5);
            m->ranges.max[i] = 1.0;
        }
        m->svm.b = 0.5;
    }
    for (double& c : model.codingZone) c = 0.25;
    for (double& c : model.start.coefficients) c = -0.5;
    return model;
}

// After the checksum: every number of a model read from disk in a sane range.
TEST(ModelFileTest, AbsurdNumbersAreRefused) {
    EXPECT_EQ(RangeProblem(SaneModel()), "");
    const struct {
        const char* name;
        std::function<void(VaskelModel&)> spoil;
        const char* message;
    } cases[] = {
        {"a weight of 2^1000", [](VaskelModel& m) { m.passes[1].svm.weights[5] = std::ldexp(1.0, 1000); },
         "out-of-range SVM weight in 'pass2'"},
        {"an infinite offset", [](VaskelModel& m) { m.first.svm.b = INFINITY; }, "out-of-range SVM weight in 'first'"},
        {"equal scaling bounds", [](VaskelModel& m) { m.first.ranges.max = m.first.ranges.min; },
         "equal scaling bounds for most features in 'first'"},
        {"a range backwards", [](VaskelModel& m) { m.passes[4].ranges.min[9] = 2.0; },
         "runs backwards in 'pass5'"},
        {"a huge bound", [](VaskelModel& m) { m.first.ranges.max[3] = 1e300; }, "out-of-range scaling bound"},
        {"coding zone", [](VaskelModel& m) { m.codingZone[2] = -1e12; }, "coding-zone coefficient"},
        {"start", [](VaskelModel& m) { m.start.coefficients[0] = NAN; }, "start coefficient"},
    };
    for (const auto& c : cases) {
        VaskelModel model = SaneModel();
        c.spoil(model);
        EXPECT_NE(RangeProblem(model).find(c.message), std::string::npos) << c.name << ": " << RangeProblem(model);
    }
}

// Each case spoils a valid file one way and names the message's telling part.
TEST(ModelFileTest, SpoiltFilesAreRefused) {
    const std::string good = ModelText(AwkwardModel());
    const std::string firstWeight = good.substr(good.find("weights 766 ") + 12, 6);
    // A file written by this program from a model that breaks a count or a range: a right checksum.
    auto writtenFrom = [](std::function<void(VaskelModel&)> spoil) {
        VaskelModel model = AwkwardModel();
        spoil(model);
        return ModelText(model);
    };
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "is not a vaskel model file"},
        {"other magic", Replaced(good, "vaskel-model", "vaskel-modem"), "is not a vaskel model file"},
        {"a genome, not a model", ">seq\nacgt\n", "is not a vaskel model file"},
        {"newer version", Replaced(good, "format 1\n", "format 2\n"), "format version 2; this vaskel reads version 1"},
        {"no version", Replaced(good, "format 1\n", ""), "has no format line"},
        {"cut in half", good.substr(0, good.size() / 2), "is truncated"},
        {"cut at a line end", good.substr(0, good.find("refine_start")), "is truncated (it has no checksum line)"},
        {"last newline lost", good.substr(0, good.size() - 1), "is truncated"},
        {"a digit changed", Replaced(good, "weights 766 " + firstWeight, "weights 766 " + firstWeight.substr(0, 5) +
                                                                            (firstWeight[5] == '1' ? "2" : "1")),
         "is damaged (its checksum does not match)"},
        {"a line doubled", Replaced(good, "seeds 1234\n", "seeds 1234\nseeds 1234\n"), "checksum does not match"},
        {"four passes", writtenFrom([](VaskelModel& m) { m.passes.pop_back(); }), "bad svm_models count"},
        {"short weights", writtenFrom([](VaskelModel& m) { m.passes[2].svm.weights.pop_back(); }),
         "bad weights count"},
        {"unknown table", writtenFrom([](VaskelModel& m) { m.geneticCode = 7; }), "bad genetic_code"},
        {"length out of range", writtenFrom([](VaskelModel& m) { m.geneMinLen = 29; }), "bad min_gene_length"},
        {"gc out of range", writtenFrom([](VaskelModel& m) { m.gc = 1.5; }), "bad gc"},
        {"not finite", writtenFrom([](VaskelModel& m) { m.first.svm.b = NAN; }), "bad b"},
        {"window upside down", writtenFrom([](VaskelModel& m) { m.start.window = {-7, -13}; }), "bad start_window"},
        {"window not a trained one", writtenFrom([](VaskelModel& m) { m.start.window = {-40, -30}; }),
         "bad start_window"},
        {"count above its values", Rewritten(good, "weights 766 ", "weights 767 "), "bad weights count"},
        {"a value that is no number", Rewritten(good, "b -", "b x"), "bad b"},
        {"a decimal value", Rewritten(good, "seeds 1234", "seeds 1234.0"), "bad seeds"},
        {"negative count", Rewritten(good, "seeds 1234", "seeds -1"), "bad seeds"},
        {"window without discriminant", Rewritten(good, "start_discriminant 7 ", "start_discriminant 0 "),
         "bad start_discriminant count"},
        {"lines swapped", Rewritten(good, "min_gene_length 120\ngc ", "gc 0p+0\nmin_gene_length 120\ngc "),
         "line 'min_gene_length' expected"},
        {"line after the last section", Rewritten(good, "refine_start 2", "refine_start 0\nrefine_start 2"),
         "bad line after refine_start"},
        {"sections missing", WithChecksum("vaskel-model\nformat 1\ngenetic_code 11\n"),
         "it ends before 'min_gene_length'"},
    };
    for (const auto& c : cases) {
        VaskelModel read;
        const std::string error = ParseModel(c.text, read);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ModelFileTest, CommentLinesAreSkipped) {
    const std::string good = ModelText(AwkwardModel());
    VaskelModel read;
    ASSERT_EQ(ParseModel(Rewritten(good, "seeds", "# a note\n#\nseeds"), read), "");
    EXPECT_EQ(ModelText(read), good);
}

class ModelFileOnDisk : public InTempFolder {};

TEST_F(ModelFileOnDisk, GeneticCodeMustMatchTheRun) {
    const struct {
        int modelCode;
        int runCode;
        bool accepted;
    } cases[] = {{11, 11, true}, {4, 4, true}, {25, 25, true}, {4, 11, false}, {11, 4, false}, {11, 1, false}};
    for (const auto& c : cases) {
        VaskelModel model = SaneModel();
        model.geneticCode = c.modelCode;
        ASSERT_EQ(WriteModelFile("m.txt", model), "");
        VaskelModel read;
        const std::string error = ReadModelFile("m.txt", *FindGeneticCode(c.runCode), read);
        if (c.accepted) {
            EXPECT_EQ(error, "") << c.modelCode << " " << c.runCode;
            continue;
        }
        EXPECT_EQ(error, "ERROR!!! The model file 'm.txt' was trained with translation table " +
                             std::to_string(c.modelCode) + ", not with " + std::to_string(c.runCode) +
                             " (see --code and -m).");
    }
}

TEST_F(ModelFileOnDisk, FileErrorsNameTheFile) {
    VaskelModel read;
    EXPECT_EQ(ReadModelFile("missing.txt", BacterialCode(), read), "ERROR!!! Can't open the model file 'missing.txt'.");
    std::ofstream("half.txt") << ModelText(AwkwardModel()).substr(0, 5000);
    EXPECT_EQ(ReadModelFile("half.txt", MycoplasmaCode(), read),
              "ERROR!!! The model file 'half.txt' is truncated (its last line is cut).");
    EXPECT_EQ(WriteModelFile("no/such/folder/m.txt", AwkwardModel()),
              "ERROR!!! Can't write the model file 'no/such/folder/m.txt'.");
    ASSERT_EQ(WriteModelFile("m.txt", AwkwardModel()), "");
    EXPECT_EQ(Slurp("m.txt"), ModelText(AwkwardModel()));
}

}  // namespace vaskel::bacterial
