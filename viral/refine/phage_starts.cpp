#include "viral/refine/phage_starts.h"

#include "refine/start_model.h"
#include "seq/strands.h"

#include <algorithm>

namespace vaskel::viral {

StartKind StartKindOf(const char* p) {
    if (p[1] != 't' || p[2] != 'g') return StartKind::Edge;
    switch (p[0]) {
        case 'a': return StartKind::Atg;
        case 'g': return StartKind::Gtg;
        case 't': return StartKind::Ttg;
        default: return StartKind::Edge;
    }
}

MotifModel FindPhageMotif(const std::vector<std::string>& windows, const std::vector<double>& weights) {
    return FindMotif(windows, PHAGE_MOTIF_SEARCH, weights);
}

std::array<std::array<double, 4>, MOTIF_WIDTH> MotifRows(const MotifModel& motif) {
    std::array<std::array<double, 4>, MOTIF_WIDTH> rows{};
    for (int k = 0; k < MOTIF_WIDTH && k < int(motif.pwm.size()); ++k) rows[k] = motif.pwm[k];
    return rows;
}

std::array<double, MOTIF_PLACES> PlaceChances(const MotifModel& motif) {
    std::array<double, MOTIF_PLACES> places{};
    if (motif.pwm.empty()) return places;
    for (int j = 0; j < MOTIF_PLACES && j < int(motif.spacer.size()); ++j) places[j] = motif.spacer[MOTIF_PLACES - 1 - j];
    return places;
}

std::string PhageMotifConsensus(const MotifModel& motif) {
    std::string consensus = MotifConsensus(motif);
    for (char& c : consensus) c = char(c - 'a' + 'A');
    return consensus;
}

std::array<double, START_KINDS> KindScores(const std::array<double, 3>& chosen,
                                           const std::array<double, 3>& candidates) {
    return CodonUsageRatios({chosen[0], chosen[1], chosen[2], 0.0}, {candidates[0], candidates[1], candidates[2], 0.0},
                            PHAGE_START_SETTINGS);
}

std::string UpstreamWindow(std::string_view strand, std::size_t begin) {
    std::string window(PHAGE_UPSTREAM_WINDOW, 'n');
    for (int i = 0; i < PHAGE_UPSTREAM_WINDOW; ++i) {
        const std::size_t back = std::size_t(PHAGE_UPSTREAM_WINDOW - i);
        if (begin >= back) window[i] = strand[begin - back];
    }
    return window;
}

namespace {

// The start codon of each kind but Edge, as the start model's codon classes read it.
constexpr std::string_view KIND_CODONS[START_KINDS] = {"atg", "gtg", "ttg", ""};

// The site of a start of this kind at begin with these bases before it; the
// bases after the codon as far as the context reads.
StartSiteView SiteAt(std::string_view strand, std::size_t begin, std::string_view upstream, StartKind kind) {
    const std::size_t after = std::min(begin + 3, strand.size());
    return {upstream, strand.substr(after, CONTEXT_AFTER), KIND_CODONS[int(kind)]};
}

// The site of a start at begin with the context's bases before it.
StartSiteView ContextSiteAt(std::string_view strand, std::size_t begin) {
    const std::size_t before = std::min<std::size_t>(std::min(begin, strand.size()), CONTEXT_BEFORE);
    return SiteAt(strand, begin, strand.substr(std::min(begin, strand.size()) - before, before), StartKind::Edge);
}

}  // namespace

double PhageStartScore(const StartModel& model, std::string_view strand, std::size_t begin, StartKind kind) {
    if (kind == StartKind::Edge || !model.trained) return 0.0;
    const std::string window = UpstreamWindow(strand, begin);
    const StartTermParts terms =
        StartTerms(model, RatiosOfMotif(model.motif), SiteAt(strand, begin, window, kind), PHAGE_START_SETTINGS);
    return terms[CODON_TERMS] + terms[SITE_TERMS];
}

void CountStartContext(std::string_view strand, std::size_t begin, double weight,
                       std::vector<std::array<double, 4>>& counts) {
    CountSiteContext(ContextSiteAt(strand, begin), weight, counts, PHAGE_START_SETTINGS);
}

double StartContextScore(const StartModel& model, std::string_view strand, std::size_t begin) {
    return SiteContextScore(model, ContextSiteAt(strand, begin), PHAGE_START_SETTINGS);
}

}  // namespace vaskel::viral
