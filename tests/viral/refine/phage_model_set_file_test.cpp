/*
 * Checks the text form of a set of phage models. Example builds a model with known numbers,
 * PhageModelText writes it, ParsePhageModelSet reads the set and ToPhageModel turns an entry back
 * into a model that can be compared with the first. The refusal test damages a good text in one
 * place at a time and looks for the message that names the damage. A failed read gives a false
 * result and a reason in error.
 */
#include "viral/refine/phage_model_set_file.h"

#include "viral/refine/refine.h"

#include <gtest/gtest.h>

#include <string>

namespace vaskel::viral {

namespace {

// Scale changes the coding ratios, the first codon score and otherOverlapScore, so that two models
// of one set can be told apart after reading. The coding ratios run from -scale to scale in steps
// of a third, which a limited number of digits can only approximate.
PhageModel Example(double scale) {
    PhageModel m;
    for (int h = 0; h < HEXAMER_COUNT; ++h) m.coding.logRatio[h] = scale * (h % 7 - 3) / 3.0;
    m.starts.trained = true;
    m.starts.codon = {0.5 * scale, -0.25, -1.0 / 3.0, 0.0};
    MotifModel& motif = m.starts.motif;
    motif.minSpacer = PHAGE_MOTIF_SEARCH.minSpacer;
    motif.maxSpacer = PHAGE_MOTIF_SEARCH.maxSpacer;
    motif.pwm.assign(MOTIF_WIDTH, {});
    // 1.5 and -0.125 are exact both in binary and in six decimals, so the read-back test can
    // compare them without a tolerance.
    for (int k = 0; k < MOTIF_WIDTH; ++k)
        for (int b = 0; b < 4; ++b) motif.pwm[k][b] = (k == b) ? 1.5 : -0.125;
    // Spacer k (bases between the motif and the codon) of chance k + 1 in 120.
    for (int k = 0; k < MOTIF_PLACES; ++k) motif.spacer.push_back((k + 1) / 120.0);
    motif.share = 0.7;
    m.starts.motif.background = {0.3, 0.2, 0.2, 0.3};
    for (int k = 0; k < GENE_LENGTH_CLASSES; ++k) m.geneLengths[k] = k % 3;
    m.rules.sameStrandScore = 0.5;
    m.rules.convergentScore = -1.25;
    m.rules.divergentScore = -0.75;
    m.rules.pairScore = -3.5;
    m.rules.gapCost = 0.02;
    m.rules.shortOverlapScore = 2.0;
    m.rules.otherOverlapScore = -0.5 * scale;
    return m;
}

std::string SetText() {
    // The model of higher GC is written first on purpose: the reader has to put them in order.
    return std::string(PHAGE_MODEL_SET_HEADER) + "\n" + PhageModelText("high", 0.61, Example(2.0)) +
           PhageModelText("low", 0.32, Example(1.0));
}

TEST(PhageModelSetFile, ReadsBackWhatItWritesInOrderOfGc) {
    std::string error;
    const auto set = ParsePhageModelSet(SetText(), error);
    // Stops the test here, since the lines below dereference set.
    ASSERT_TRUE(set) << error;
    ASSERT_EQ(set->models.size(), 2u);
    EXPECT_STREQ(set->models[0].name, "low");
    EXPECT_STREQ(set->models[1].name, "high");
    EXPECT_DOUBLE_EQ(set->models[0].gc, 0.32);
    // Six significant digits, as in the shipped tables: the models read back
    // are those the same numbers in a table would give.
    const PhageModel low = ToPhageModel(set->models[0]), expected = Example(1.0);
    for (int h = 0; h < HEXAMER_COUNT; ++h)
        EXPECT_NEAR(low.coding.logRatio[h], expected.coding.logRatio[h], 1e-6) << h;
    for (int k = 0; k < START_KINDS; ++k) EXPECT_NEAR(low.starts.codon[k], expected.starts.codon[k], 1e-6);
    ASSERT_EQ(low.starts.motif.pwm.size(), std::size_t(MOTIF_WIDTH));
    EXPECT_EQ(low.starts.motif.pwm[2][2], 1.5);
    EXPECT_EQ(low.starts.motif.pwm[2][3], -0.125);
    ASSERT_EQ(low.starts.motif.spacer.size(), std::size_t(MOTIF_PLACES));
    for (int k = 0; k < MOTIF_PLACES; ++k) EXPECT_NEAR(low.starts.motif.spacer[k], (k + 1) / 120.0, 1e-6) << k;
    EXPECT_EQ(low.starts.motif.minSpacer, PHAGE_MOTIF_SEARCH.minSpacer);
    EXPECT_EQ(low.starts.motif.maxSpacer, PHAGE_MOTIF_SEARCH.maxSpacer);
    EXPECT_NEAR(low.starts.motif.share, 0.7, 1e-6);
    EXPECT_NEAR(low.starts.motif.background[0], 0.3, 1e-6);
    // The second model was built with scale 2: 2 * (0 - 3) / 3 = -2. This would fail if the
    // entries were ordered without their numbers.
    EXPECT_NEAR(ToPhageModel(set->models[1]).coding.logRatio[0], -2.0, 1e-6);
    for (int k = 0; k < GENE_LENGTH_CLASSES; ++k) EXPECT_EQ(low.geneLengths[k], k % 3) << k;
    // The layout comes back as the rules a record on the model is read with.
    const auto layout = ShippedLayout(low.rules), expectedLayout = ShippedLayout(expected.rules);
    for (int k = 0; k < LAYOUT_TERMS; ++k) EXPECT_NEAR(layout[k], expectedLayout[k], 1e-6) << k;
    EXPECT_NEAR(ToPhageModel(set->models[1]).rules.otherOverlapScore, -1.0, 1e-6);
    // Example sets neither of these two fields; a model read back must still have this reach and
    // count a convergent overlap once.
    EXPECT_EQ(low.rules.convergentOverlap, CONVERGENT_OVERLAP_REACH);
    EXPECT_TRUE(low.rules.convergentOverlapCountsOnce);
}

TEST(PhageModelSetFile, AModelWithoutMotifReadsBackWithoutOne) {
    PhageModel m = Example(1.0);
    m.starts.motif = MotifModel{};
    // Clearing the motif also cleared its background, which the text holds on its 'bases' line
    // whether or not there is a motif.
    m.starts.motif.background = {0.3, 0.2, 0.2, 0.3};
    std::string error;
    const auto set = ParsePhageModelSet(std::string(PHAGE_MODEL_SET_HEADER) + "\n" + PhageModelText("bare", 0.4, m), error);
    ASSERT_TRUE(set) << error;
    const MotifModel motif = ToPhageModel(set->models[0]).starts.motif;
    EXPECT_TRUE(motif.pwm.empty());
    EXPECT_EQ(motif.share, 0.0);
    EXPECT_EQ(PhageMotifConsensus(motif), "");
    // Without a motif a window is neither favoured nor punished, even one that holds a clear
    // motif.
    EXPECT_EQ(MotifLogOdds(motif, "ccctcaaggaggttatctcc"), 0.0);
}

// Replaces the first occurrence of what in text.
std::string With(std::string text, const std::string& what, const std::string& by) {
    const std::size_t at = text.find(what);
    // Text without the pattern comes back unchanged. In the refusal test it would then parse, so a
    // pattern that no longer matches the written format shows up as a failed case.
    return at == std::string::npos ? text : text.replace(at, what.size(), by);
}

TEST(PhageModelSetFile, RefusesWhatIsNoWholeSet) {
    const std::string good = SetText();
    // Takes the line with its newline, so that removing it leaves no blank line behind.
    const std::string firstCoding = good.substr(good.find("coding"), good.find('\n', good.find("coding")) - good.find("coding") + 1);
    // The patterns follow the written format closely, digits included: 'kinds 1.00000' is the
    // first codon score of the model "high", 0.5 * 2. With changes the first match and so damages
    // "high", while the cuts at rfind shorten "low", the last model. A leading newline ties a
    // pattern to the start of a line.
    const struct { const char* name; std::string text; const char* message; } cases[] = {
        {"empty", "", "not a phage model set"},
        {"another first line", With(good, "models 2", "models 3"), "not a phage model set"},
        {"a set of the first version", With(good, "models 2", "models 1"), "not a phage model set"},
        {"no model", std::string(PHAGE_MODEL_SET_HEADER) + "\n", "no model"},
        {"a GC above 1", With(good, "high 0.61", "high 1.61"), "GC of 0 to 1"},
        {"a model line without GC", With(good, "model high 0.61", "model high"), "model NAME GC"},
        {"a line missing", With(good, firstCoding, ""), "expected the line 'coding'"},
        {"an unknown line", With(good, "share", "shore"), "expected the line 'share'"},
        {"too few numbers", With(good, "\nbases 0.300000 0.200000", "\nbases 0.300000"), "too few numbers"},
        {"too many numbers", With(good, "\nshare 0.700000", "\nshare 0.700000 1"), "too many numbers"},
        {"not a number", With(good, "kinds 1.00000", "kinds x"), "not a finite number"},
        {"not finite", With(good, "kinds 1.00000", "kinds inf"), "not a finite number"},
        {"cut short", good.substr(0, good.rfind("bases")), "the line 'bases' is missing"},
        {"without gene lengths", With(good, good.substr(good.find("\nlengths"), good.find("\nlayout") - good.find("\nlengths")), ""),
         "expected the line 'lengths'"},
        {"without layout", good.substr(0, good.rfind("layout")), "the line 'layout' is missing"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePhageModelSet(c.text, error)) << c.name;
        // Only a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PhageModelSetFile, NamesTheFileThatCannotBeRead) {
    std::string error;
    EXPECT_FALSE(ReadPhageModelSet("/nonexistent/set.txt", error));
    EXPECT_NE(error.find("/nonexistent/set.txt"), std::string::npos) << error;
}

}  // namespace

}  // namespace vaskel::viral
