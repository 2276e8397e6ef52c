#include "viral/refine/phage_starts.h"

#include <algorithm>
#include <cmath>

#include "refine/start_model.h"
#include "seq/strands.h"

namespace vaskel::viral {

namespace {

inline constexpr int EM_ROUNDS = 30;
inline constexpr double EM_TOLERANCE = 0.01;  // natural log likelihood of all windows
inline constexpr int EM_SEEDS = 3;
inline constexpr int SEED_WIDTH = 5;
inline constexpr double SEED_WEIGHT = 0.7;     // share of a seed base in its place
inline constexpr double BASE_PSEUDOCOUNT = 1.0;

double WeightOf(const std::vector<double>& weights, std::size_t i) { return weights.empty() ? 1.0 : weights[i]; }

std::array<double, 4> BaseFrequencies(const std::vector<std::string>& windows, const std::vector<double>& weights) {
    std::array<double, 4> count{1, 1, 1, 1};
    double total = 4;
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (char c : windows[i])
            if (const int d = BaseIndex(c); d >= 0) {
                count[d] += WeightOf(weights, i);
                total += WeightOf(weights, i);
            }
    for (double& c : count) c /= total;
    return count;
}

// Likelihood ratio of the motif at place j of a window.
double PlaceRatio(const PhageMotif& m, std::string_view w, int j) {
    double ratio = 1.0;
    for (int k = 0; k < MOTIF_WIDTH; ++k) {
        const int d = BaseIndex(w[j + k]);
        if (d >= 0) ratio *= m.weights[k][d] / m.background[d];
    }
    return ratio;
}

// The 5-mers most over-represented in the windows against the background, best first.
std::vector<int> SeedWords(const std::vector<std::string>& windows, const std::vector<double>& weights,
                           const std::array<double, 4>& bg) {
    std::vector<double> count(1 << (2 * SEED_WIDTH), 0.0);
    double places = 0, total = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::string& w = windows[i];
        const double weight = WeightOf(weights, i);
        total += weight;
        for (int j = 0; j + SEED_WIDTH <= int(w.size()); ++j) {
            int index = 0;
            bool plain = true;
            for (int k = 0; k < SEED_WIDTH && plain; ++k) {
                const int d = BaseIndex(w[j + k]);
                plain = d >= 0;
                index = index * 4 + std::max(d, 0);
            }
            if (plain) count[index] += weight;
            places += weight;
        }
    }
    const double minCount = std::max(3.0, total / 10.0);
    std::vector<std::pair<double, int>> ranked;
    for (int index = 0; index < int(count.size()); ++index) {
        if (count[index] < minCount) continue;
        double expected = places;
        for (int k = 0, v = index; k < SEED_WIDTH; ++k, v >>= 2) expected *= bg[v & 3];
        ranked.push_back({-count[index] / expected, index});
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<int> words;
    for (std::size_t i = 0; i < ranked.size() && i < EM_SEEDS; ++i) words.push_back(ranked[i].second);
    return words;
}

PhageMotif SeededMotif(int word, const std::array<double, 4>& bg) {
    PhageMotif m;
    m.background = bg;
    for (int k = 0; k < MOTIF_WIDTH; ++k) m.weights[k] = bg;
    for (int k = 0; k < SEED_WIDTH; ++k) {
        const int d = (word >> (2 * (SEED_WIDTH - 1 - k))) & 3;
        for (int b = 0; b < 4; ++b) m.weights[k][b] = (1.0 - SEED_WEIGHT) / 3.0;
        m.weights[k][d] = SEED_WEIGHT;
    }
    m.placeChance.fill(1.0 / MOTIF_PLACES);
    m.share = 0.5;
    return m;
}

// A window's base digits (-1 for none), read once for all rounds.
using WindowDigits = std::array<signed char, PHAGE_UPSTREAM_WINDOW>;

std::vector<WindowDigits> DigitsOf(const std::vector<std::string>& windows) {
    std::vector<WindowDigits> digits(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (int j = 0; j < PHAGE_UPSTREAM_WINDOW; ++j)
            digits[i][j] = static_cast<signed char>(j < int(windows[i].size()) ? BaseIndex(windows[i][j]) : -1);
    return digits;
}

// One round of expectation maximisation; returns the log likelihood before it.
// The likelihood ratios of the places are products of per-base ratios looked up in a table.
double EmRound(PhageMotif& m, const std::vector<WindowDigits>& windows, const std::vector<double>& weights) {
    std::array<std::array<double, 5>, MOTIF_WIDTH> ratio{};
    for (int k = 0; k < MOTIF_WIDTH; ++k) {
        for (int b = 0; b < 4; ++b) ratio[k][b] = m.weights[k][b] / m.background[b];
        ratio[k][4] = 1.0;
    }
    std::array<std::array<double, 4>, MOTIF_WIDTH> baseSum{};
    std::array<double, MOTIF_PLACES> placeSum{};
    double occupied = 0.0, logLikelihood = 0.0, windowTotal = 0.0;
    std::array<double, MOTIF_PLACES> z{};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowDigits& w = windows[i];
        const double weight = WeightOf(weights, i);
        windowTotal += weight;
        double total = 1.0 - m.share;
        for (int j = 0; j < MOTIF_PLACES; ++j) {
            double r = 1.0;
            for (int k = 0; k < MOTIF_WIDTH; ++k) r *= ratio[k][w[j + k] < 0 ? 4 : w[j + k]];
            z[j] = m.share * m.placeChance[j] * r;
            total += z[j];
        }
        logLikelihood += weight * std::log(total);
        for (int j = 0; j < MOTIF_PLACES; ++j) {
            const double r = weight * z[j] / total;
            placeSum[j] += r;
            occupied += r;
            for (int k = 0; k < MOTIF_WIDTH; ++k)
                if (const int d = w[j + k]; d >= 0) baseSum[k][d] += r;
        }
    }
    for (int k = 0; k < MOTIF_WIDTH; ++k) {
        double total = 0.0;
        for (int b = 0; b < 4; ++b) total += baseSum[k][b] + BASE_PSEUDOCOUNT * m.background[b];
        for (int b = 0; b < 4; ++b)
            m.weights[k][b] = (baseSum[k][b] + BASE_PSEUDOCOUNT * m.background[b]) / total;
    }
    for (int j = 0; j < MOTIF_PLACES; ++j)
        m.placeChance[j] = (placeSum[j] + 1.0) / (occupied + MOTIF_PLACES);
    m.share = std::clamp(occupied / windowTotal, 0.02, 0.98);
    return logLikelihood;
}

}  // namespace

StartKind StartKindOf(const char* p) {
    if (p[1] != 't' || p[2] != 'g') return StartKind::Edge;
    switch (p[0]) {
        case 'a': return StartKind::Atg;
        case 'g': return StartKind::Gtg;
        case 't': return StartKind::Ttg;
        default: return StartKind::Edge;
    }
}

PhageMotif FindPhageMotif(const std::vector<std::string>& windows, const std::vector<double>& weights) {
    PhageMotif best;
    double total = 0.0;
    for (std::size_t i = 0; i < windows.size(); ++i) total += WeightOf(weights, i);
    if (total < double(MOTIF_MIN_WINDOWS)) return best;
    const std::array<double, 4> bg = BaseFrequencies(windows, weights);
    best.background = bg;
    double bestLikelihood = -HUGE_VAL;
    const std::vector<WindowDigits> digits = DigitsOf(windows);
    std::vector<PhageMotif> starts;
    for (int word : SeedWords(windows, weights, bg)) starts.push_back(SeededMotif(word, bg));
    for (PhageMotif m : starts) {
        // Rounds until the likelihood gains less than EM_TOLERANCE, at most EM_ROUNDS.
        double previous = -HUGE_VAL;
        for (int round = 0; round < EM_ROUNDS; ++round) {
            const double likelihood = EmRound(m, digits, weights);
            if (likelihood - previous < EM_TOLERANCE) break;
            previous = likelihood;
        }
        PhageMotif scored = m;
        const double likelihood = EmRound(scored, digits, weights);
        if (likelihood > bestLikelihood) {
            bestLikelihood = likelihood;
            best = m;
        }
    }
    return best;
}

double PhageMotifScore(const PhageMotif& motif, std::string_view window) {
    if (motif.share <= 0.0 || window.size() < std::size_t(PHAGE_UPSTREAM_WINDOW)) return 0.0;
    double total = 1.0 - motif.share;
    for (int j = 0; j < MOTIF_PLACES; ++j)
        total += motif.share * motif.placeChance[j] * PlaceRatio(motif, window, j);
    return std::log(total);
}

std::string PhageMotifConsensus(const PhageMotif& motif) {
    std::string consensus;
    for (const auto& place : motif.weights)
        consensus += "ACGT"[std::max_element(place.begin(), place.end()) - place.begin()];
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
    return model.kindScore[int(kind)] + PhageMotifScore(model.motif, UpstreamWindow(strand, begin));
}

}  // namespace vaskel::viral
