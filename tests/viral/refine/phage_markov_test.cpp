/*
 * Checks the Markov gene model from training to the score of a stretch. Counts of background and
 * gene become a MarkovModel, MarkovRunningSums prepares a sequence once, and MarkovStretchScore
 * then reads the score of any stretch from those sums. One test uses a trained model to tell the
 * reading frames apart; the others set the log ratios by hand, so that the expected sum is known.
 */
#include "viral/refine/phage_markov.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vaskel::viral {

namespace {

// A gene-like sequence: codons drawn from a small biased set.
std::string CodonString(std::mt19937& rng, std::size_t codons) {
    const char* usage[] = {"gcg", "aaa", "ctg", "gaa", "atg", "cgt", "ggc", "acc"};
    std::string s;
    for (std::size_t i = 0; i < codons; ++i) s += usage[rng() % 8];
    return s;
}

// One sequence feeds both the background and the gene counts; as a gene it is read from base 0, so
// its codons keep their phase.
MarkovModel TrainedOn(const std::string& gene) {
    MarkovCounts counts;
    CountMarkovBackground(gene, counts);
    CountMarkovGene(gene, 0, gene.size(), counts);
    return BuildMarkovModel(counts);
}

TEST(MarkovModel, ScoresTheTrainedFrameAboveTheOthers) {
    std::mt19937 rng(5);
    const MarkovModel model = TrainedOn(CodonString(rng, 3000));
    // The test gene sits at offsets 0, 1 and 2 of a string, so that each
    // running-sum frame is used.
    for (std::size_t shift = 0; shift < 3; ++shift) {
        const std::string test = std::string(shift, 'a') + CodonString(rng, 300) + "aaa";
        const MarkovSums sums = MarkovRunningSums(test, model);
        // 891 bases are 297 codons. The two rivals below have the same length and nearly the same
        // bases, so only the frame can make the difference.
        const double own = MarkovStretchScore(sums, shift, shift + 891);
        EXPECT_GT(own, 0.0) << shift;
        EXPECT_GT(own, MarkovStretchScore(sums, shift + 1, shift + 892)) << shift;
        EXPECT_GT(own, MarkovStretchScore(sums, shift + 2, shift + 893)) << shift;
    }
}

TEST(MarkovStretchScore, SumsTheBasesFromTheSixthOn) {
    MarkovModel model;
    // The value depends on both phase and hexamer, so that mixing up either changes the sum.
    for (int phase = 0; phase < 3; ++phase)
        for (int h = 0; h < HEXAMER_COUNT; ++h) model.logRatio[phase][h] = 0.001 * h + phase;
    const std::string s = "acgttgcaatgcgtacgatgcatgacgtagctagg";
    const MarkovSums sums = MarkovRunningSums(s, model);
    for (std::uint64_t begin = 0; begin < 6; ++begin)
        for (std::uint64_t end = begin + 6; end <= s.size(); ++end) {
            double direct = 0.0;
            // The first five bases only serve as context. A stretch of 6 bases has a single term,
            // its last base, at phase 5 % 3 = 2 with the hexamer that starts at begin.
            for (std::uint64_t i = begin + 5; i < end; ++i)
                direct += model.logRatio[(i - begin) % 3][HexamerIndex(s.data() + i - 5)];
            EXPECT_NEAR(MarkovStretchScore(sums, begin, end), direct, 1e-9) << begin << " " << end;
        }
}

TEST(MarkovRunningSums, ABaseWithoutFivePlainBasesBeforeItAddsNothing) {
    MarkovModel model;
    // With every ratio at 1 the score is the number of bases that count, whatever their phase.
    for (auto& phase : model.logRatio) phase.fill(1.0);
    const MarkovSums sums = MarkovRunningSums("acgtacgtnacgtacgt", model);
    // Bases 5..7 and 14..16 have five plain bases before them, the n at 8 breaks the run.
    EXPECT_DOUBLE_EQ(MarkovStretchScore(sums, 0, 17), 6.0);
}

}  // namespace

}  // namespace vaskel::viral
