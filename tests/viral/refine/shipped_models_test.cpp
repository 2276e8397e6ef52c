#include "viral/refine/shipped_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskel::viral {

namespace {

const float FLAT[HEXAMER_COUNT] = {};

ShippedModel Model(const char* name, double gc) {
    return ShippedModel{name, gc, FLAT, {}, {}, {}, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f}, {}, {}};
}

TEST(ChooseShippedModel, PicksByGcThenByFit) {
    const std::vector<ShippedModel> models = {Model("low", 0.30), Model("mid", 0.42), Model("high", 0.62)};
    const struct { const char* name; double gc; std::vector<double> fits; std::size_t expected; } cases[] = {
        {"equal fits: the nearest GC", 0.33, {5, 5, 5}, 0},
        {"equal fits, high GC", 0.60, {5, 5, 5}, 2},
        {"a better fit within reach wins", 0.37, {5, 9, 1}, 1},
        {"a better fit out of reach does not", 0.31, {5, 1, 99}, 0},
        {"no model in reach: the nearest", 0.80, {9, 9, 1}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseShippedModel(models, c.gc, c.fits), c.expected) << c.name;
}

TEST(ChooseRunnerUpModel, PicksByTheSameRuleAmongTheOthers) {
    const std::vector<ShippedModel> models = {Model("low", 0.30), Model("mid", 0.42), Model("high", 0.62),
                                              Model("top", 0.66)};
    const struct { const char* name; double gc; std::vector<double> fits; std::size_t chosen, expected; } cases[] = {
        {"the next fit within reach", 0.38, {5, 9, 1, 1}, 1, 0},
        {"the nearest GC on equal fits", 0.64, {5, 5, 5, 5}, 2, 3},
        {"a fit out of reach loses to the nearest", 0.31, {5, 1, 1, 99}, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseRunnerUpModel(models, c.gc, c.fits, c.chosen), c.expected) << c.name;
    const std::vector<ShippedModel> one = {Model("only", 0.4)};
    EXPECT_EQ(ChooseRunnerUpModel(one, 0.4, {1.0}, 0), 1u);
}

TEST(ShippedModels, AreInOrderOfGcAndWhole) {
    const auto models = ShippedModels();
    ASSERT_FALSE(models.empty());
    for (std::size_t i = 1; i < models.size(); ++i) EXPECT_LE(models[i - 1].gc, models[i].gc);
    for (const ShippedModel& m : models) {
        const PhageModel p = ToPhageModel(m);
        EXPECT_GT(m.motifShare, 0.0f) << m.name;
        EXPECT_EQ(p.starts.motif.share, double(m.motifShare));
        EXPECT_GT(p.starts.codon[0], p.starts.codon[2]) << m.name << ": ATG over TTG";
    }
}

}  // namespace

}  // namespace vaskel::viral
