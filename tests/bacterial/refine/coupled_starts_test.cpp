#include "bacterial/refine/coupled_starts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vaskel::bacterial {

namespace {

GeneChoice Gene(char strand, std::uint64_t first, std::uint64_t last) {
    GeneChoice g;
    g.strand = strand, g.first = first, g.last = last;
    return g;
}

TEST(CoupledStarts, FindsStartsOnTheStopOfTheGeneBefore) {
    // + gene ending at 1000 (stop 998-1000), - gene whose stop is 5000-5002.
    const StopEnds ends = StopEndsOf({Gene('+', 100, 1000), Gene('-', 5000, 6200)});
    struct Case {
        GeneChoice start;
        bool coupled;
    };
    const Case cases[] = {
        {Gene('+', 997, 2000), true},    // atgA: 4 bases shared
        {Gene('+', 1000, 2000), true},   // taAtg: 1 base shared
        {Gene('+', 998, 2000), false},   // another overlap
        {Gene('+', 1001, 2000), false},  // right after the stop: no overlap
        {Gene('-', 4000, 5003), true},   // the same, mirrored
        {Gene('-', 4000, 5000), true},
        {Gene('-', 4000, 5002), false},
        {Gene('-', 997, 2000), false},   // the + gene's stop does not couple a - gene
        {Gene('+', 3000, 4999), false},  // nor the - gene's a + gene
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCoupledStart(ends, c.start), c.coupled) << c.start.strand << c.start.first << ".." << c.start.last;
    EXPECT_FALSE(IsCoupledStart(StopEndsOf({}), Gene('-', 0, 0)));
}

std::string ReverseComplement(std::string s) {
    std::reverse(s.begin(), s.end());
    for (char& c : s) c = c == 'a' ? 't' : c == 't' ? 'a' : c == 'c' ? 'g' : 'c';
    return s;
}

// A genome of + genes: pairs whose second gene follows the first one's tga
// stop in the frame of an atgA coupling, open from there, and lone genes; the
// base before each first gene's stop an a (making the coupling's atg) or a c.
struct CouplingFixture {
    std::string watson;
    std::vector<GeneChoice> genes;
};

CouplingFixture CouplingGenome(int pairsWithAtg, int pairsWithout, int lonesWithAtg, int lonesWithout) {
    const std::string block = "taactaactaa";  // a stop in every frame: no walk runs on past it
    const std::string body = "atgcccccccccccccc";
    CouplingFixture f;
    const auto gene = [&](const std::string& bases) {
        const std::uint64_t first = f.watson.size() + 1;
        f.watson += bases;
        f.genes.push_back(Gene('+', first, f.watson.size()));
    };
    for (int i = 0; i < pairsWithAtg + pairsWithout + lonesWithAtg + lonesWithout; ++i) {
        const bool paired = i < pairsWithAtg + pairsWithout;
        const bool atg = i < pairsWithAtg || (!paired && i < pairsWithAtg + pairsWithout + lonesWithAtg);
        f.watson += block + "cc";
        gene(body + (atg ? "a" : "c") + "tga");  // ...c[a/c] tga: the a with its tg an atg in the frame 1 back
        if (paired) f.watson += "cc", gene(body + "taa");  // [a/c]tg acc atg...: open in that frame
    }
    f.watson += block;
    return f;
}

TEST(CoupledTrueShare, DiscountsCouplingsByTheirChanceAtStopsNoGeneFollows) {
    // The 10 followed stops have the atg 8 times, the 20 lone ones (10 lone
    // genes, 4 with it, and the pairs' second genes) 4 times: by chance 0.2.
    // True couplings (0.8 - 0.2) / (1 - 0.2) of the 10 followed, 7.5 of the 8 labels.
    const CouplingFixture f = CouplingGenome(8, 2, 4, 6);
    const std::vector<std::string> starts = {"atg", "gtg", "ttg"};
    EXPECT_DOUBLE_EQ(CoupledTrueShare(f.watson, ReverseComplement(f.watson), f.genes, starts, BacterialCode()), 7.5 / 8);
    // The same genome read on the other strand.
    const std::string crick = ReverseComplement(f.watson);
    std::vector<GeneChoice> mirrored;
    for (const GeneChoice& g : f.genes) mirrored.push_back(Gene('-', crick.size() + 1 - g.last, crick.size() + 1 - g.first));
    EXPECT_DOUBLE_EQ(CoupledTrueShare(crick, f.watson, mirrored, starts, BacterialCode()), 7.5 / 8);
    // Couplings no likelier where genes follow than where none does: all chance.
    const CouplingFixture chance = CouplingGenome(2, 8, 4, 6);
    EXPECT_DOUBLE_EQ(CoupledTrueShare(chance.watson, ReverseComplement(chance.watson), chance.genes, starts, BacterialCode()), 0.0);
    // No stop a gene follows: nothing tells, the labels are taken as they are.
    const CouplingFixture lone = CouplingGenome(0, 0, 4, 6);
    EXPECT_DOUBLE_EQ(CoupledTrueShare(lone.watson, ReverseComplement(lone.watson), lone.genes, starts, BacterialCode()), 1.0);
}

}  // namespace

}  // namespace vaskel::bacterial
