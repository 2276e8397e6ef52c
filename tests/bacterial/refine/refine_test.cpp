#include "bacterial/refine/refine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "genomes.h"

namespace vaskel::bacterial {

namespace {

// AT-rich bases: stops come often in every frame, so no long ORF by chance.
std::string Background(std::mt19937& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "aaaattttcg"[rng() % 10];
    return s;
}

bool IsStop(const std::string& codon) { return codon == "taa" || codon == "tag" || codon == "tga"; }

// Codons of the same AT-rich bases, none a stop nor a start codon.
std::string Body(std::mt19937& rng, int codons) {
    std::string s;
    while (int(s.size()) < 3 * codons) {
        const std::string c = Background(rng, 3);
        if (!IsStop(c) && c != "atg" && c != "gtg" && c != "ttg") s += c;
    }
    return s;
}

std::string Repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// 606 bases that read, on the opposite strand, as an ORF of their own:
// atg, 200 ggc codons, taa. Every frame of the middle is open.
const std::string OPPOSITE_ORF = "tta" + Repeat("gcc", 200) + "cat";

// A model whose coding odds depend on length alone: every start's decision
// value is 1, the odds rise from -6 at 90 bases through 0 at 400 to +5 at
// 1350; untrained start terms unless given.
RefineModel LengthOnlyModel(const StartModel& starts = {}) {
    RefineModel m;
    m.codingConstant = 1.0;
    for (int k = 0; k < CALIBRATION_CLASSES; ++k) m.calibration.intercept[k] = 4.0 * std::log(CALIBRATION_LENGTHS[k] / 400.0);
    m.starts = starts;
    return m;
}

struct Span {
    std::uint64_t low, high;
    char strand;
};

std::vector<Span> SpansOf(const std::vector<GeneRecord>& genes) {
    std::vector<Span> spans;
    for (const GeneRecord& g : genes) spans.push_back({std::min(g.start, g.end), std::max(g.start, g.end), g.strand});
    return spans;
}

RefineResult Predict(const std::string& bases, const RefineModel& model) {
    const Genome genome = GenomeOf(bases);
    return PredictRefinedGenes(genome, VaskelSettings{}, model);
}

TEST(RefineKeep, KeepsAnOrfOfClearlyPositiveOddsAndDropsTheShadowInsideIt) {
    std::mt19937 rng(3);
    const std::string before = Background(rng, 300);
    const std::string gene = "atg" + Body(rng, 150) + OPPOSITE_ORF + Body(rng, 150) + "taa";
    const std::string bases = before + gene + Background(rng, 300);
    const RefineResult r = Predict(bases, LengthOnlyModel());
    ASSERT_EQ(r.status, RefineStatus::Ok);
    ASSERT_EQ(r.genes.size(), 1u);
    const Span s = SpansOf(r.genes)[0];
    EXPECT_EQ(s.strand, 'd');
    EXPECT_EQ(s.low, before.size() + 1);
    EXPECT_EQ(s.high, before.size() + gene.size());
    EXPECT_GT(r.genes[0].score, 3.0);
}

TEST(RefineKeep, KeepsTheShadowWhereItStandsAlone) {
    // The same stretch without the gene around it holds an opposite-strand
    // gene of positive odds (the planted ORF or a longer one in another frame
    // of the open repeat): above, the gene set left them out for the gene.
    std::mt19937 rng(3);
    const std::string before = Background(rng, 300);
    const std::string bases = before + OPPOSITE_ORF + Background(rng, 300);
    const RefineResult r = Predict(bases, LengthOnlyModel());
    ASSERT_EQ(r.status, RefineStatus::Ok);
    bool found = false;
    for (const Span& s : SpansOf(r.genes))
        found |= s.strand == 'c' && s.low <= before.size() + 4 && s.high >= before.size() + OPPOSITE_ORF.size() - 3;
    EXPECT_TRUE(found);
}

TEST(RefineKeep, KeepsNothingWhereNoOrfHasPositiveOdds) {
    std::mt19937 rng(5);
    const RefineResult r = Predict(Background(rng, 3000), LengthOnlyModel());
    EXPECT_TRUE(r.genes.empty());
    EXPECT_NE(r.status, RefineStatus::Ok);
}

// A start model learnt from sites like a genome's: most true starts hold
// aggagg 7 bases before an atg, the other start codons of the genes hold no
// motif and are more often gtg or ttg.
StartModel LearntStarts() {
    std::mt19937 rng(17);
    std::vector<StartSite> trueSites, otherSites;
    for (int i = 0; i < 400; ++i) {
        StartSite t{Background(rng, UPSTREAM_WINDOW), Background(rng, DOWNSTREAM_WINDOW), "atg"};
        if (i % 5 != 0) t.upstream.replace(UPSTREAM_WINDOW - 7 - 6, 6, "aggagg");
        if (i % 10 == 1) t.codon = "gtg";
        if (i % 20 == 3) t.codon = "ttg";
        trueSites.push_back(t);
        otherSites.push_back({Background(rng, UPSTREAM_WINDOW), Background(rng, DOWNSTREAM_WINDOW),
                              i % 3 == 0 ? "atg" : i % 3 == 1 ? "gtg" : "ttg"});
    }
    return TrainStartModel(trueSites, otherSites);
}

// 21 bases before a start, read in frame as codons that are neither stops nor
// start codons: cac aca caa gga ggc aca cac with the motif, at a spacer of 7.
std::string Upstream(bool motif) {
    std::string u = "cacacacacacacacacacac";
    if (motif) u.replace(UPSTREAM_WINDOW - 7 - 6, 6, "aggagg");
    return u;
}

struct StartPair {
    const char* name;
    const char* firstCodon;
    bool firstMotif;
    const char* laterCodon;
    bool laterMotif;
    bool laterWins;
};

void PrintTo(const StartPair& c, std::ostream* os) { *os << c.name; }

class RefineStarts : public ::testing::TestWithParam<StartPair> {};

// One ORF on the Watson strand between stretches of background, with two
// starts: the first 30 codons before the later one; its 1-based coordinates.
struct TwoStartOrf {
    std::string bases;
    std::uint64_t firstStart = 0, laterStart = 0, end = 0;
};

TwoStartOrf MakeTwoStartOrf(const char* firstCodon, bool firstMotif, const char* laterCodon, bool laterMotif) {
    std::mt19937 rng(23);
    const std::string before = Background(rng, 300) + "taa";
    const std::string first = Upstream(firstMotif) + firstCodon + Body(rng, 30);
    const std::string later = Upstream(laterMotif) + laterCodon + Body(rng, 300) + "taa";
    TwoStartOrf orf;
    orf.bases = before + first + later + Background(rng, 300);
    orf.firstStart = before.size() + UPSTREAM_WINDOW + 1;
    orf.laterStart = before.size() + first.size() + UPSTREAM_WINDOW + 1;
    orf.end = orf.bases.size() - 300;
    return orf;
}

TEST_P(RefineStarts, RanksTheStartsOfAnOrfByMotifAndCodonUsage) {
    const StartPair& c = GetParam();
    const TwoStartOrf orf = MakeTwoStartOrf(c.firstCodon, c.firstMotif, c.laterCodon, c.laterMotif);
    const RefineResult r = Predict(orf.bases, LengthOnlyModel(LearntStarts()));
    ASSERT_EQ(r.genes.size(), 1u);
    const GeneRecord& g = r.genes[0];
    EXPECT_EQ(g.strand, 'd');
    EXPECT_EQ(g.end, orf.end);
    EXPECT_EQ(g.start, c.laterWins ? orf.laterStart : orf.firstStart);
}

const StartPair START_PAIRS[] = {
    {"motif_at_the_later_start", "atg", false, "atg", true, true},
    {"motif_at_the_first_start", "atg", true, "atg", false, false},
    {"atg_later_than_gtg", "gtg", false, "atg", false, true},
    {"atg_before_ttg", "atg", false, "ttg", false, false},
    {"motif_outweighs_a_rarer_codon", "atg", false, "gtg", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefineStarts, ::testing::ValuesIn(START_PAIRS),
                         [](const ::testing::TestParamInfo<StartPair>& info) { return std::string(info.param.name); });

// Models mixed in (PredictRefinedGenes' others): each ORF takes the log of the
// mean of the models' odds ratios, the ORFs of every model paired by candidate.
// LengthOnlyModel (odds rising with length) beside models of flat odds, whose
// odds are their intercept at every length; without start terms a gene's score
// is its ORF's coding log odds.
RefineModel FlatModel(double logOdds) {
    RefineModel m;
    for (int k = 0; k < CALIBRATION_CLASSES; ++k) m.calibration.intercept[k] = logOdds;
    return m;
}

struct Mixture {
    const char* name;
    std::vector<double> flatOdds;  // of the models mixed in; NaN: the model itself again
};

void PrintTo(const Mixture& m, std::ostream* os) { *os << m.name; }

class RefineMixedModels : public ::testing::TestWithParam<Mixture> {};

TEST_P(RefineMixedModels, GiveEachOrfTheMeanOfTheModelsOddsRatios) {
    const Mixture& c = GetParam();
    // Genes of 1200, 900 and 600 bases (odds about +4.4, +3.2, +1.6 under
    // the model alone), the middle one on the Crick strand.
    std::mt19937 rng(31);
    std::string bases = Background(rng, 300);
    const int codons[] = {398, 298, 198};
    for (int i = 0; i < 3; ++i) {
        const std::string gene = "atg" + Body(rng, codons[i]) + "taa";
        bases += i == 1 ? CrickStrandOf(gene) : gene;
        bases += Background(rng, 300);
    }
    const Genome genome = GenomeOf(bases);
    const RefineModel model = LengthOnlyModel();
    const RefineResult alone = PredictRefinedGenes(genome, VaskelSettings{}, model);
    ASSERT_EQ(alone.genes.size(), 3u);
    std::vector<RefineModel> flats;
    for (double o : c.flatOdds) flats.push_back(std::isnan(o) ? model : FlatModel(o));
    std::vector<const RefineModel*> others;
    for (const RefineModel& m : flats) others.push_back(&m);
    const RefineResult mixed = PredictRefinedGenes(genome, VaskelSettings{}, model, others);
    ASSERT_EQ(mixed.genes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const GeneRecord &a = alone.genes[i], &m = mixed.genes[i];
        EXPECT_EQ(m.start, a.start);
        EXPECT_EQ(m.end, a.end);
        EXPECT_EQ(m.strand, a.strand);
        double sum = std::exp(a.score);
        for (double o : c.flatOdds) sum += std::exp(std::isnan(o) ? a.score : o);
        EXPECT_NEAR(m.score, std::log(sum / double(1 + c.flatOdds.size())), 1e-9) << "gene " << i;
    }
}

const Mixture MIXTURES[] = {
    {"itself", {NAN}},
    {"itself_twice", {NAN, NAN}},
    {"one_of_low_odds", {-1.0}},
    {"two_of_low_odds", {-1.0, -3.0}},
    {"itself_and_one_of_middling_odds", {NAN, 0.5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefineMixedModels, ::testing::ValuesIn(MIXTURES),
                         [](const ::testing::TestParamInfo<Mixture>& info) { return std::string(info.param.name); });

// Start models blended in (PredictRefinedGenes' startOthers): each start's
// weighed terms are the mean under the models, in their shares. An ORF of two
// atg starts, the motif before the later one: the model whose true starts hold
// the motif takes the later start, one whose other starts hold it the first;
// their blend follows the larger share, and a model blended with itself, or
// with a share of nothing, changes nothing.
StartModel MotifAtOtherStarts() {
    std::mt19937 rng(19);
    std::vector<StartSite> trueSites, otherSites;
    for (int i = 0; i < 400; ++i) {
        trueSites.push_back({Background(rng, UPSTREAM_WINDOW), Background(rng, DOWNSTREAM_WINDOW), "atg"});
        StartSite o{Background(rng, UPSTREAM_WINDOW), Background(rng, DOWNSTREAM_WINDOW), "atg"};
        if (i % 5 != 0) o.upstream.replace(UPSTREAM_WINDOW - 7 - 6, 6, "aggagg");
        otherSites.push_back(o);
    }
    return TrainStartModel(trueSites, otherSites);
}

struct StartBlendCase {
    const char* name;
    bool otherIsItself;  // else MotifAtOtherStarts
    double share;
    bool laterWins;
};

void PrintTo(const StartBlendCase& c, std::ostream* os) { *os << c.name; }

class RefineBlendedStarts : public ::testing::TestWithParam<StartBlendCase> {};

TEST_P(RefineBlendedStarts, RankEachStartByTheModelsInTheirShares) {
    const StartBlendCase& c = GetParam();
    const TwoStartOrf orf = MakeTwoStartOrf("atg", false, "atg", true);
    const Genome genome = GenomeOf(orf.bases);
    const RefineModel model = LengthOnlyModel(LearntStarts());
    const RefineModel other = c.otherIsItself ? model : LengthOnlyModel(MotifAtOtherStarts());
    const RefineResult alone = PredictRefinedGenes(genome, VaskelSettings{}, other);
    ASSERT_EQ(alone.genes.size(), 1u);
    const RefineResult r = PredictRefinedGenes(genome, VaskelSettings{}, model, {}, {{&other, c.share}});
    ASSERT_EQ(r.genes.size(), 1u);
    EXPECT_EQ(r.genes[0].start, c.laterWins ? orf.laterStart : orf.firstStart);
    EXPECT_EQ(r.genes[0].end, orf.end);
    if (c.otherIsItself || c.share == 0.0) {
        const RefineResult own = PredictRefinedGenes(genome, VaskelSettings{}, model);
        ASSERT_EQ(own.genes.size(), 1u);
        EXPECT_EQ(r.genes[0].start, own.genes[0].start);
        EXPECT_NEAR(r.genes[0].score, own.genes[0].score, 1e-9);
    } else {
        // The other model alone takes the first start.
        EXPECT_EQ(alone.genes[0].start, orf.firstStart);
    }
}

const StartBlendCase START_BLENDS[] = {
    {"itself", true, 1.0, true},
    {"other_of_no_share", false, 0.0, true},
    {"other_of_a_small_share", false, 0.01, true},
    {"other_of_a_large_share", false, 100.0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefineBlendedStarts, ::testing::ValuesIn(START_BLENDS),
                         [](const ::testing::TestParamInfo<StartBlendCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace vaskel::bacterial
