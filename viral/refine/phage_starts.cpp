#include "viral/refine/phage_starts.h"

#include "refine/start_model.h"
#include "seq/strands.h"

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
    const double chosenTotal = chosen[0] + chosen[1] + chosen[2];
    const double candidateTotal = candidates[0] + candidates[1] + candidates[2];
    std::array<double, START_KINDS> scores{};
    for (int k = 0; k < 3; ++k) scores[k] = UsageLogRatio(chosen[k], chosenTotal, candidates[k], candidateTotal, 3);
    return scores;
}

std::string UpstreamWindow(std::string_view strand, std::size_t begin) {
    std::string window(PHAGE_UPSTREAM_WINDOW, 'n');
    for (int i = 0; i < PHAGE_UPSTREAM_WINDOW; ++i) {
        const std::size_t back = std::size_t(PHAGE_UPSTREAM_WINDOW - i);
        if (begin >= back) window[i] = strand[begin - back];
    }
    return window;
}

double PhageStartScore(const PhageStartModel& model, std::string_view strand, std::size_t begin, StartKind kind) {
    if (kind == StartKind::Edge) return 0.0;
    return model.kindScore[int(kind)] + MotifLogOdds(model.motif, UpstreamWindow(strand, begin));
}

}  // namespace vaskel::viral
