#include "bacterial/meta/model_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "genomes.h"
#include "bacterial/meta/meta_genes.h"

namespace vaskel::bacterial {

namespace {

// A model whose codon usage is that of independent bases of this GC.
RefineModel ModelOfGc(const std::string& name, double gc) {
    RefineModel m;
    m.name = name;
    m.gc = gc;
    const double p[4] = {(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2};  // a c g t
    for (int c = 0; c < 64; ++c) m.codonUsage[c] = p[c >> 4] * p[(c >> 2) & 3] * p[c & 3];
    return m;
}

// A random record of this GC, seeded, without stop codons in frame 0 on the
// forward strand (so that it holds long ORFs to fit).
std::string RecordOfGc(double gc, std::size_t codons, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0, 1);
    auto base = [&] {
        const double u = uniform(random);
        return u < gc / 2 ? 'c' : u < gc ? 'g' : u < gc + (1 - gc) / 2 ? 'a' : 't';
    };
    std::string s = "atg";
    while (s.size() < 3 * codons) {
        std::string codon{base(), base(), base()};
        if (codon == "taa" || codon == "tag" || codon == "tga") continue;
        s += codon;
    }
    return s + "taa";
}

const std::vector<RefineModel> MODELS = {ModelOfGc("low", 0.30), ModelOfGc("middle", 0.50), ModelOfGc("high", 0.70)};

struct Case {
    const char* name;
    double gc;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ModelChoiceOfGc : public testing::TestWithParam<Case> {};

// A record of known GC, long or short, is read with the model of its GC.
TEST_P(ModelChoiceOfGc, TakesTheModelOfItsGc) {
    for (const std::size_t codons : {120, 2000}) {
        const Genome record = GenomeOf(RecordOfGc(GetParam().gc, codons, 11));
        const std::vector<double> fits = CodingFits(record, MODELS, VaskelSettings{});
        EXPECT_EQ(MODELS[ChooseModel(MODELS, PlainGc(record), fits)].name, GetParam().expected) << codons << " codons";
    }
}

INSTANTIATE_TEST_SUITE_P(Records, ModelChoiceOfGc,
                         testing::Values(Case{"gc28", 0.28, "low"}, Case{"gc36", 0.36, "low"},
                                         Case{"gc48", 0.48, "middle"}, Case{"gc63", 0.63, "high"},
                                         Case{"gc75", 0.75, "high"}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ModelChoice, FitDecidesWithinTheGcReachOnly) {
    // The best fit far from the record's GC loses to a worse fit near it.
    EXPECT_EQ(ChooseModel(MODELS, 0.52, {100.0, -5.0, -1.0}), 1u);
    // Within the reach the fit decides, not the nearer GC.
    const std::vector<RefineModel> near = {ModelOfGc("a", 0.45), ModelOfGc("b", 0.50), ModelOfGc("c", 0.90)};
    EXPECT_EQ(ChooseModel(near, 0.49, {1.0, 0.5, 100.0}), 0u);
}

TEST(ModelChoice, NearestGcWhenNoneIsWithinReach) {
    EXPECT_EQ(ChooseModel(MODELS, 0.95, {9.0, 8.0, 1.0}), 2u);
    EXPECT_EQ(ChooseModel(MODELS, 0.02, {1.0, 8.0, 9.0}), 0u);
}

TEST(ModelChoice, EqualFitsGoToTheNearerGc) {
    EXPECT_EQ(ChooseModel(MODELS, 0.57, {0.0, 0.0, 0.0}), 1u);
    EXPECT_EQ(ChooseModel(MODELS, 0.63, {0.0, 0.0, 0.0}), 2u);
}

TEST(ModelChoice, RecordWithoutLongOrfsFitsNothing) {
    const Genome record = GenomeOf("atgaaataa");
    EXPECT_EQ(CodingFits(record, MODELS, VaskelSettings{}), std::vector<double>(3, 0.0));
}

// The fit is a mean a codon: a record twice as long of the same codons fits as well.
TEST(ModelChoice, FitIsTheMeanLogLikelihoodOfACodon) {
    const std::string once = RecordOfGc(0.5, 300, 5);
    const std::string body = once.substr(0, once.size() - 3);
    const std::vector<double> single = CodingFits(GenomeOf(once), MODELS, VaskelSettings{});
    const std::vector<double> twice = CodingFits(GenomeOf(body + body.substr(3) + "taa"), MODELS, VaskelSettings{});
    for (std::size_t m = 0; m < MODELS.size(); ++m) {
        EXPECT_LT(single[m], 0.0);
        EXPECT_NEAR(single[m], twice[m], 0.01) << MODELS[m].name;
    }
}

// A record whose codons come from a usage with a base composition of its own
// at each codon position (third positions rich in GC, first ones in purines).
std::string RecordOfFramedCodons(std::size_t codons, unsigned seed, std::array<double, 64>* usage) {
    const double position[3][4] = {{0.35, 0.15, 0.35, 0.15}, {0.30, 0.20, 0.20, 0.30}, {0.10, 0.40, 0.40, 0.10}};
    std::array<double, 64> u{};
    double sense = 0.0;
    for (int c = 0; c < 64; ++c) {
        const bool stop = c == 48 || c == 50 || c == 56;  // taa tag tga
        u[c] = stop ? 0.0 : position[0][c >> 4] * position[1][(c >> 2) & 3] * position[2][c & 3];
        sense += u[c];
    }
    for (double& x : u) x /= sense;
    std::mt19937 random(seed);
    std::discrete_distribution<int> draw(u.begin(), u.end());
    const char bases[] = "acgt";
    std::string s = "atg";
    while (s.size() < 3 * codons) {
        const int c = draw(random);
        s += {bases[c >> 4], bases[(c >> 2) & 3], bases[c & 3]};
    }
    // The model's usage holds the stop codons too, as one learnt from genes does.
    for (double& x : u) x = 0.99 * x + 0.01 / 64;
    *usage = u;
    return s + "taa";
}

// A model of independent bases reads the other frames of an ORF as well as its
// own, so its frame fit is its coding fit; a model of the record's own codon
// usage reads its frame better, and the frame fit chooses it even where the
// coding fit is no better.
TEST(FrameFit, RewardsTheModelThatTellsTheReadingFrame) {
    std::array<double, 64> usage{};
    const Genome record = GenomeOf(RecordOfFramedCodons(3000, 3, &usage));
    RefineModel own = ModelOfGc("own", PlainGc(record));
    own.codonUsage = usage;
    const std::vector<RefineModel> models = {ModelOfGc("bases", PlainGc(record)), own};
    const LongOrfCodons codons = CountLongOrfCodons(record, VaskelSettings{});
    const std::vector<double> coding = CodingFits(codons, models);
    const std::vector<double> frame = FrameFits(codons, models, VaskelSettings{}.geneticCode);
    EXPECT_EQ(coding, CodingFits(record, models, VaskelSettings{}));
    EXPECT_NEAR(frame[0], coding[0], 0.05);
    EXPECT_GT(frame[1] - coding[1], 0.1);
    EXPECT_EQ(ChooseModel(models, PlainGc(record), frame), 1u);
    // Without long ORFs there is nothing to read: the coding fits, all 0.
    const LongOrfCodons none = CountLongOrfCodons(GenomeOf("atgaaataa"), VaskelSettings{});
    EXPECT_EQ(FrameFits(none, models, VaskelSettings{}.geneticCode), std::vector<double>(2, 0.0));
}

struct PartnerCase {
    const char* name;
    std::vector<double> fits;  // of FIVE below
    std::size_t chosen;
    std::vector<std::size_t> partners;
};

void PrintTo(const PartnerCase& c, std::ostream* out) { *out << c.name; }

const std::vector<RefineModel> FIVE = {ModelOfGc("a", 0.40), ModelOfGc("b", 0.42), ModelOfGc("c", 0.44),
                                       ModelOfGc("d", 0.46), ModelOfGc("far", 0.70)};

class StartPartnersOf : public testing::TestWithParam<PartnerCase> {};

// The next models by fit join within the reach, at most START_BLEND_MODELS,
// never one beyond the GC reach, each with the share its fit gap gives.
TEST_P(StartPartnersOf, AreTheNextModelsWithinReach) {
    const PartnerCase& c = GetParam();
    const std::vector<ModelShare> partners = StartPartners(FIVE, 0.435, c.fits, c.chosen);
    ASSERT_EQ(partners.size(), c.partners.size());
    for (std::size_t i = 0; i < partners.size(); ++i) {
        EXPECT_EQ(partners[i].model, c.partners[i]);
        const double gap = c.fits[c.partners[i]] - c.fits[c.chosen];
        EXPECT_DOUBLE_EQ(partners[i].share, std::exp(START_BLEND_CODONS * gap));
        EXPECT_LE(partners[i].share, 1.0);
        EXPECT_GE(partners[i].share, std::exp(-START_BLEND_CODONS * START_BLEND_REACH));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fits, StartPartnersOf,
    testing::Values(PartnerCase{"two_near", {-4.00, -4.01, -4.02, -4.03, -3.0}, 0, {1, 2}},
                    PartnerCase{"one_near_one_beyond", {-4.00, -4.03, -4.10, -4.20, -4.0}, 0, {1}},
                    PartnerCase{"none_near", {-4.00, -4.05, -4.10, -4.20, -4.0}, 0, {}},
                    PartnerCase{"chosen_inside_the_list", {-4.02, -4.01, -4.00, -4.03, -4.0}, 2, {1, 0}},
                    PartnerCase{"equal_fits_nearer_gc_first", {-4.0, -4.0, -4.0, -4.0, -4.0}, 3, {2, 1}}),
    [](const testing::TestParamInfo<PartnerCase>& info) { return std::string(info.param.name); });

TEST(RecordGenome, IsTheRecordOnItsOwn) {
    const Genome genome = GenomeOf(">a\nccccggggaa\n>b\naaaattttgNNNNNNNNNNNNcc\n");
    const Genome b = RecordGenome(genome, 1);
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].name, "b");
    EXPECT_EQ(b.records[0].offset, 0u);
    EXPECT_EQ(b.letters, "aaaattttgnnnnnnnnnnnncc");
    EXPECT_EQ(b.crick, GenomeOf(">b\naaaattttgNNNNNNNNNNNNcc\n").crick);
    EXPECT_EQ(b.watson, GenomeOf(">b\naaaattttgNNNNNNNNNNNNcc\n").watson);
    ASSERT_EQ(b.gaps.size(), 1u);
    EXPECT_EQ(b.gaps[0].start, 9u);
    EXPECT_DOUBLE_EQ(b.gc, 3.0 / 11);
}

}  // namespace

}  // namespace vaskel::bacterial
