// vaskel_v --refine's settings of the shared start model (StartModel,
// common/refine/start_model.h) and its reading of a start on a strand string:
// the usage of the start codons, a ribosome-binding motif found by expectation
// maximisation in the bases just upstream of the starts, and the bases around
// the start codon. Offsets are 0-based in a strand string. Cannot fail: too
// little data gives no motif (pwm empty, share 0).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "refine/start_model.h"

namespace vaskel::viral {

// vaskel_v's motif search on the shared motif EM: six bases 0 to 14 bases
// before the start codon (phage motifs sit nearer the start than the bacterial
// search allows), in the PHAGE_UPSTREAM_WINDOW bases before it; seeded by the
// three 5-mers most over-represented against the background among those seen
// in a tenth of the windows, each run until it converges, the likeliest kept;
// no motif from windows of total weight under 20. Each departure from vaskel's
// search (the defaults of MotifSearch) was measured leave-one-out on nine
// phages and costs exact starts there (docs/refine-ideas.md): 6-base seeds most
// (-0.039 of the mean), then unweighted windows, spacers from 3, eight seeds,
// even pseudo-counts, seeds ranked by information.
inline constexpr MotifSearch PHAGE_MOTIF_SEARCH{
    .width = 6,
    .minSpacer = 0,
    .maxSpacer = 14,
    .window = 20,
    .seeds = 3,
    .seedWidth = 5,
    .seedRank = SeedRank::Ratio,
    .seedMinShare = 0.1,
    .trialRounds = 0,
    .rounds = 30,
    .converged = 0.01,
    .convergedPerWeight = 0.0,
    .rowPseudocount = 1.0,
    .pseudocountsByBackground = true,
    .minShare = 0.02,
    .maxShare = 0.98,
    .minWindowWeight = 20.0,
};
inline constexpr int PHAGE_UPSTREAM_WINDOW = PHAGE_MOTIF_SEARCH.window;
inline constexpr int MOTIF_WIDTH = PHAGE_MOTIF_SEARCH.width;
// The site context: CONTEXT_BEFORE bases before the start codon and
// CONTEXT_AFTER after it: the codon in frame before the start and the second
// and third codons, the bases next to the start that bear on initiation. Each
// position costs three log ratios learnt from a record's few dozen genes, so a
// wider span mostly adds noise.
inline constexpr int CONTEXT_BEFORE = 3;
inline constexpr int CONTEXT_AFTER = 6;
// Pseudo-observations per position, spread by the candidates' base shares.
inline constexpr double CONTEXT_PSEUDOCOUNT = 4.0;

// vaskel_v's start model: the motif read by its log odds (a record's few
// dozen genes fill no bins), three start-codon classes (an ORF's starts are
// atg, gtg or ttg), and a context of its own, beside the motif (which may lie
// next to the codon, spacer 0), scored against the best of the ORF's starts.
// The model is learnt from posterior shares (LearnStartModelFromShares).
inline constexpr StartModelSettings PHAGE_START_SETTINGS{
    .search = PHAGE_MOTIF_SEARCH,
    .motifReading = MotifReading::LogOdds,
    .codonClasses = 3,
    .contextBefore = CONTEXT_BEFORE,
    .contextAfter = CONTEXT_AFTER,
    .contextClearOfMotif = false,
    .contextInSiteTerm = false,
    .contextPseudocount = CONTEXT_PSEUDOCOUNT,
    .motifMinShare = 0.01,
};

// Place j of a window holds the motif's first base at base j, maxSpacer - j bases before the codon.
inline constexpr int MOTIF_PLACES = PHAGE_MOTIF_SEARCH.maxSpacer - PHAGE_MOTIF_SEARCH.minSpacer + 1;

// The kinds of gene start: a start codon, or the open end of a partial gene.
enum class StartKind { Atg = 0, Gtg = 1, Ttg = 2, Edge = 3 };
inline constexpr int START_KINDS = 4;

// The kind of the start codon at p (three bases); Edge for any other codon.
StartKind StartKindOf(const char* p);

// The motif of the windows (each PHAGE_UPSTREAM_WINDOW bases, 5' to 3', ending
// just before a start codon) by PHAGE_MOTIF_SEARCH, each window counting with its
// weight (all 1 when weights is empty). No motif (pwm empty, share 0) from
// windows of total weight under PHAGE_MOTIF_SEARCH.minWindowWeight.
MotifModel FindPhageMotif(const std::vector<std::string>& windows, const std::vector<double>& weights = {});

// The motif as the shipped tables and the model-set files hold it: its rows
// (all 0 without a motif) and its chance of each place of a window, the
// first place (the longest spacer) first.
std::array<std::array<double, 4>, MOTIF_WIDTH> MotifRows(const MotifModel& motif);
std::array<double, MOTIF_PLACES> PlaceChances(const MotifModel& motif);
// The motif of PHAGE_MOTIF_SEARCH's shape with these rows, place chances, share
// and background; without motif rows (no motif) when the share is not above 0.
template <typename Number>
MotifModel PhageMotifOf(const Number (&rows)[MOTIF_WIDTH][4], const Number (&places)[MOTIF_PLACES], double share,
                        const Number (&background)[4]) {
    MotifModel m;
    m.width = MOTIF_WIDTH;
    m.minSpacer = PHAGE_MOTIF_SEARCH.minSpacer;
    m.maxSpacer = PHAGE_MOTIF_SEARCH.maxSpacer;
    for (int b = 0; b < 4; ++b) m.background[b] = background[b];
    if (!(share > 0.0)) return m;
    m.share = share;
    m.pwm.resize(MOTIF_WIDTH);
    for (int k = 0; k < MOTIF_WIDTH; ++k)
        for (int b = 0; b < 4; ++b) m.pwm[k][b] = rows[k][b];
    m.spacer.resize(MOTIF_PLACES);
    for (int j = 0; j < MOTIF_PLACES; ++j) m.spacer[MOTIF_PLACES - 1 - j] = places[j];
    return m;
}

// The consensus of the motif, the most likely base of each place, upper case;
// "" without a motif.
std::string PhageMotifConsensus(const MotifModel& motif);

// The start model's codon is indexed by StartKind (StartCodonClass agrees);
// an open end (Edge) scores 0.
static_assert(int(StartKind::Edge) == 3 && START_KINDS == 4);

// The upstream window of a start at offset begin of a strand string: the
// PHAGE_UPSTREAM_WINDOW bases before it, padded with 'n' at the string's start.
std::string UpstreamWindow(std::string_view strand, std::size_t begin);

// The site of a start of this kind (not Edge) at begin of a strand string, as
// the start model learns from it: its upstream window (UpstreamWindow), its
// codon, the CONTEXT_AFTER bases after it, and this weight (its share).
StartSite PhageStartSite(std::string_view strand, std::size_t begin, StartKind kind, double weight);

// Score of a start of this kind: the model's codon and motif terms of its site under
// PHAGE_START_SETTINGS (Edge, or an untrained model: 0).
double PhageStartScore(const StartModel& model, std::string_view strand, std::size_t begin, StartKind kind);

// The context score of the start codon at begin of the strand string
// (SiteContextScore; 0 for bases off the strand or not a, c, g, t).
double StartContextScore(const StartModel& model, std::string_view strand, std::size_t begin);

}  // namespace vaskel::viral
