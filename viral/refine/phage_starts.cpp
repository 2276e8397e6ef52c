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

namespace {

// UpstreamWindow into a window of PHAGE_UPSTREAM_WINDOW letters.
void FillUpstreamWindow(std::string_view strand, std::size_t begin, char* window) {
    for (int i = 0; i < PHAGE_UPSTREAM_WINDOW; ++i) {
        const std::size_t back = std::size_t(PHAGE_UPSTREAM_WINDOW - i);
        window[i] = begin >= back ? strand[begin - back] : 'n';
    }
}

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

std::string UpstreamWindow(std::string_view strand, std::size_t begin) {
    std::string window(PHAGE_UPSTREAM_WINDOW, 'n');
    FillUpstreamWindow(strand, begin, window.data());
    return window;
}

StartSite PhageStartSite(std::string_view strand, std::size_t begin, StartKind kind, double weight) {
    const std::string window = UpstreamWindow(strand, begin);
    const StartSiteView site = SiteAt(strand, begin, window, kind);
    return {window, std::string(site.downstream), std::string(site.codon), weight};
}

double PhageStartScore(const StartModel& model, std::string_view strand, std::size_t begin, StartKind kind) {
    if (kind == StartKind::Edge || !model.trained) return 0.0;
    std::array<char, PHAGE_UPSTREAM_WINDOW> window;  // scored once per start and round: no string made
    FillUpstreamWindow(strand, begin, window.data());
    const StartTermParts terms = StartTerms(model, RatiosOfMotif(model.motif),
                                            SiteAt(strand, begin, {window.data(), window.size()}, kind),
                                            PHAGE_START_SETTINGS);
    return terms[CODON_TERMS] + terms[SITE_TERMS];
}

double StartContextScore(const StartModel& model, std::string_view strand, std::size_t begin) {
    return SiteContextScore(model, ContextSiteAt(strand, begin), PHAGE_START_SETTINGS);
}

}  // namespace vaskel::viral
