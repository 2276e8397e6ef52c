#include "refine/start_model.h"

#include "util/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <numeric>

namespace vaskel::inline refine {

namespace {

constexpr int MAX_WINDOW = 64;  // longest window whose bases are indexed at once
constexpr std::size_t SITE_CHUNK = 256;  // start sites per chunk of the threads

// A window's base indices (-1: no base): its last MAX_WINDOW bases, nearest the start.
struct IndexedWindow {
    int size = 0;
    int base[MAX_WINDOW];
};

IndexedWindow Indexed(std::string_view u) {
    IndexedWindow w;
    w.size = int(std::min<std::size_t>(u.size(), MAX_WINDOW));
    const std::size_t skip = u.size() - std::size_t(w.size);  // the nearest bases are kept
    for (int i = 0; i < w.size; ++i) w.base[i] = BaseCode(u[skip + i]);
    return w;
}

// The motif's ratios to the background by row and base, worked out once for all spacers.
using RowRatios = MotifRatios;

// Likelihood ratio of the motif against the background with its last base
// spacer bases before the start; 0 when the motif does not fit or meets no base.
double MotifRatioAt(const MotifModel& m, const IndexedWindow& u, const RowRatios& ratios, int spacer) {
    const int first = u.size - spacer - m.width;
    if (first < 0) return 0.0;
    double ratio = 1.0;
    for (int j = 0; j < m.width; ++j) {
        const int b = u.base[first + j];
        if (b < 0) return 0.0;
        ratio *= ratios.row[j][b];
    }
    return ratio;
}

// All 0 for a model without motif rows.
RowRatios RatiosOf(const MotifModel& m) {
    RowRatios ratios;
    for (int j = 0; j < std::min(m.width, int(m.pwm.size())); ++j)
        for (int b = 0; b < 4; ++b) ratios.row[j][b] = m.pwm[j][b] / m.background[b];
    return ratios;
}

// The mixture's ratio to the background.
double MixtureRatio(const MotifModel& m, const IndexedWindow& w, const RowRatios& ratios) {
    double motifPart = 0.0;
    const int spacers = m.maxSpacer - m.minSpacer + 1;
    for (int k = 0; k < spacers; ++k)
        motifPart += m.share * m.spacer[k] * MotifRatioAt(m, w, ratios, m.minSpacer + k);
    return (1.0 - m.share) + motifPart;
}

// Weight of window i: 1 when the windows carry no weights.
double WeightOf(const std::vector<double>& weights, std::size_t i) { return weights.empty() ? 1.0 : weights[i]; }

std::array<double, 4> BaseFrequencies(const std::vector<std::string>& seqs, const std::vector<double>& weights) {
    std::array<double, 4> counts{1, 1, 1, 1};
    for (std::size_t i = 0; i < seqs.size(); ++i)
        for (char c : seqs[i])
            if (int b = BaseIndex(c); b >= 0) counts[b] += WeightOf(weights, i);
    const double total = counts[0] + counts[1] + counts[2] + counts[3];
    for (double& v : counts) v /= total;
    return counts;
}

// Words of seedWidth bases wherever the motif may lie (from its first base at
// the longest spacer to its last at the shortest), most enriched over the
// background first (ties in the order of the words).
std::vector<int> EnrichedWords(const std::vector<std::string>& seqs, const std::vector<double>& weights,
                               const MotifModel& m, const MotifSearch& search, int seedWidth) {
    const int words = 1 << (2 * seedWidth);
    std::vector<double> counts(words, 0.0);
    double positions = 0.0, total = 0.0;
    for (std::size_t i = 0; i < seqs.size(); ++i) {
        const std::string& u = seqs[i];
        const double weight = WeightOf(weights, i);
        total += weight;
        // Distance from the word's last base to the window's end.
        for (int k = m.minSpacer; k <= m.maxSpacer + m.width - seedWidth; ++k) {
            const int first = int(u.size()) - k - seedWidth;
            if (first < 0) continue;
            int code = 0;
            bool ok = true;
            for (int j = 0; j < seedWidth && ok; ++j) {
                const int b = BaseIndex(u[first + j]);
                ok = b >= 0;
                code = code * 4 + std::max(b, 0);
            }
            if (!ok) continue;
            counts[code] += weight;
            positions += weight;
        }
    }
    const double minCount = std::max(SEED_MIN_COUNT, search.seedMinShare * total);
    std::vector<double> score(words, 0.0);
    std::vector<int> order;
    for (int code = 0; code < words; ++code) {
        double expected = positions;
        for (int j = seedWidth - 1, c = code; j >= 0; --j, c /= 4) expected *= m.background[c % 4];
        if (search.seedRank == SeedRank::Information) {
            if (counts[code] > expected && expected > 0) score[code] = counts[code] * std::log(counts[code] / expected);
            order.push_back(code);
        } else if (counts[code] >= minCount && expected > 0) {
            score[code] = counts[code] / expected;
            order.push_back(code);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
    order.resize(std::min<std::size_t>(std::size_t(std::max(search.seeds, 0)), order.size()));
    return order;
}

// A seed word on the first rows, the background on the rows after it.
MotifModel StartingModel(const MotifModel& shape, int word, int seedWidth) {
    MotifModel m = shape;
    m.pwm.assign(m.width, {0.1, 0.1, 0.1, 0.1});
    for (int j = seedWidth; j < m.width; ++j) m.pwm[j] = m.background;
    for (int j = seedWidth - 1, c = word; j >= 0; --j, c /= 4) m.pwm[j][c % 4] = 0.7;
    m.spacer.assign(m.maxSpacer - m.minSpacer + 1, 1.0 / (m.maxSpacer - m.minSpacer + 1));
    m.share = 0.5;
    return m;
}


// The windows as the EM sees them: at each spacer of each window, the word the
// motif would cover (an index into words) or NO_WORD where it does not fit or
// meets no base. A round then works out each distinct word's ratio once.
constexpr int NO_WORD = -1;
using MotifWord = std::array<std::int8_t, MAX_MOTIF_WIDTH>;  // base indices, first row first
struct MotifWindows {
    std::size_t count = 0;
    std::vector<double> weight;  // each window's, empty: all 1
    double totalWeight = 0.0;
    int spacers = 0;
    std::vector<int> wordAt;  // count x spacers, window by window
    std::vector<MotifWord> words;
};

MotifWindows WordsOfWindows(const MotifModel& m, const std::vector<IndexedWindow>& windows,
                            const std::vector<double>& weights) {
    MotifWindows mw;
    mw.count = windows.size();
    mw.weight = weights;
    for (std::size_t i = 0; i < mw.count; ++i) mw.totalWeight += WeightOf(weights, i);
    mw.spacers = m.maxSpacer - m.minSpacer + 1;
    mw.wordAt.assign(mw.count * std::size_t(mw.spacers), NO_WORD);
    std::unordered_map<std::uint32_t, int> index;  // by the word's base indices read as base-4 digits
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (int k = 0; k < mw.spacers; ++k) {
            const IndexedWindow& u = windows[i];
            const int first = u.size - (m.minSpacer + k) - m.width;
            if (first < 0) continue;
            MotifWord word{};
            std::uint32_t code = 0;
            bool fits = true;
            for (int j = 0; j < m.width && fits; ++j) {
                fits = u.base[first + j] >= 0;
                word[j] = std::int8_t(u.base[first + j]);
                code = code * 4 + std::uint32_t(std::max(0, u.base[first + j]));
            }
            if (!fits) continue;
            const auto [at, added] = index.try_emplace(code, int(mw.words.size()));
            if (added) mw.words.push_back(word);
            mw.wordAt[i * std::size_t(mw.spacers) + std::size_t(k)] = at->second;
        }
    return mw;
}

// Each word's likelihood ratio of the motif against the background, its rows
// multiplied in order as MotifRatioAt does.
void WordRatios(const MotifModel& m, const MotifWindows& mw, std::vector<double>& ratioOfWord) {
    const RowRatios ratios = RatiosOf(m);
    ratioOfWord.resize(mw.words.size());
    for (std::size_t w = 0; w < mw.words.size(); ++w) {
        double ratio = 1.0;
        for (int j = 0; j < m.width; ++j) ratio *= ratios.row[j][mw.words[w][j]];
        ratioOfWord[w] = ratio;
    }
}

// Reused between the rounds of one EM run.
struct EmBuffers {
    std::vector<double> ratioOfWord;
    std::vector<double> spacerShare;  // share x spacer probability
    std::vector<double> z;
    std::vector<double> shares;       // count x spacers: each window's weighed share of each spacer
    std::vector<double> logRatios;    // each window's weighed log mixture ratio
};

// The mixture's ratio to the background of window i and, in z, each spacer's share of it.
double WindowMixture(const MotifModel& m, const MotifWindows& mw, std::size_t i, EmBuffers& b) {
    const int* wordAt = mw.wordAt.data() + i * std::size_t(mw.spacers);
    double motifPart = 0.0;
    for (int k = 0; k < mw.spacers; ++k) {
        const double v = b.spacerShare[k] * (wordAt[k] == NO_WORD ? 0.0 : b.ratioOfWord[wordAt[k]]);
        motifPart += v;
        b.z[k] = v;
    }
    return (1.0 - m.share) + motifPart;
}

// Where each base of each motif row meets the windows: the places (window
// x spacers + spacer, ascending) whose word has base b in row j, for the sums
// of a round on the threads, each of which adds only its own places.
using BasePlaces = std::vector<std::array<std::vector<std::uint32_t>, 4>>;

BasePlaces PlacesOfBases(const MotifWindows& mw, int width, int threads) {
    BasePlaces places(static_cast<std::size_t>(width));
    ParallelFor(std::size_t(width), 1, threads, [&](std::size_t j, std::size_t) {
        for (std::size_t at = 0; at < mw.wordAt.size(); ++at)
            if (mw.wordAt[at] != NO_WORD) places[j][mw.words[mw.wordAt[at]][j]].push_back(std::uint32_t(at));
    });
    return places;
}

// One expectation-maximisation round; returns the log likelihood before it
// when asked for, else 0. With every weight 1 the sums are those of
// unweighted windows, bit for bit. Every sum adds its shares in window order
// (and within a window in spacer order). Given the places of the bases, on
// the threads in two steps: every window's spacer shares (windows in chunks),
// then each sum on one thread over all windows (each base of each row, the
// spacers, the motif total and the likelihood share the threads), so the
// model is the same on any number of threads.
double EmRound(MotifModel& m, const MotifWindows& mw, const MotifSearch& search, EmBuffers& b, bool wantLikelihood,
               const BasePlaces* places = nullptr, int threads = 1) {
    const int spacers = mw.spacers, width = m.width;
    const std::size_t count = mw.count, s = std::size_t(spacers);
    std::array<double, 4> pseudocounts;
    for (int c = 0; c < 4; ++c)
        pseudocounts[c] = search.rowPseudocount * (search.pseudocountsByBackground ? m.background[c] : 0.25);
    std::array<std::array<double, 4>, MAX_MOTIF_WIDTH> baseCounts;
    for (auto& row : baseCounts) row = pseudocounts;
    std::vector<double> spacerCounts(s, 1.0);
    const MotifWord* words = mw.words.data();
    double motifTotal = 0.0, logLikelihood = 0.0;
    WordRatios(m, mw, b.ratioOfWord);
    b.spacerShare.resize(s);
    b.z.resize(s);
    for (int k = 0; k < spacers; ++k) b.spacerShare[k] = m.share * m.spacer[k];
    if (!places || threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            const double ratio = WindowMixture(m, mw, i, b);
            const double weight = WeightOf(mw.weight, i);
            if (wantLikelihood) logLikelihood += weight * std::log(ratio);
            const int* wordAt = mw.wordAt.data() + i * s;
            for (int k = 0; k < spacers; ++k) {
                const double w = weight * b.z[k] / ratio;
                if (w <= 0) continue;
                motifTotal += w;
                spacerCounts[k] += w;
                const MotifWord& word = words[wordAt[k]];
                for (int j = 0; j < width; ++j) baseCounts[j][word[j]] += w;
            }
        }
    } else {
        // Each window's shares, 0 where the serial round skips one (adding 0
        // to these positive sums changes nothing), and its likelihood term.
        b.shares.resize(count * s);
        b.logRatios.resize(count);
        ParallelFor(count, SITE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
            std::vector<double> z(s);
            for (std::size_t i = first; i < last; ++i) {
                const int* wordAt = mw.wordAt.data() + i * s;
                double motifPart = 0.0;
                for (int k = 0; k < spacers; ++k) {
                    const double v = b.spacerShare[k] * (wordAt[k] == NO_WORD ? 0.0 : b.ratioOfWord[wordAt[k]]);
                    motifPart += v;
                    z[k] = v;
                }
                const double ratio = (1.0 - m.share) + motifPart;
                const double weight = WeightOf(mw.weight, i);
                double* w = b.shares.data() + i * s;
                for (int k = 0; k < spacers; ++k) {
                    const double share = weight * z[k] / ratio;
                    w[k] = share <= 0 ? 0.0 : share;
                }
                if (wantLikelihood) b.logRatios[i] = weight * std::log(ratio);
            }
        });
        // Sum 0 is the motif total (the longest, first), 1 the spacers', 2 the
        // likelihood, 3 + 4 j + b that of base b in row j.
        const double* w = b.shares.data();
        ParallelFor(3 + 4 * std::size_t(width), 1, threads, [&](std::size_t sum, std::size_t) {
            if (sum == 0) {
                double total = 0.0;
                for (std::size_t at = 0; at < count * s; ++at) total += w[at];
                motifTotal = total;
            } else if (sum == 1) {
                for (std::size_t i = 0; i < count; ++i)
                    for (std::size_t k = 0; k < s; ++k) spacerCounts[k] += w[i * s + k];
            } else if (sum == 2) {
                if (wantLikelihood)
                    for (std::size_t i = 0; i < count; ++i) logLikelihood += b.logRatios[i];
            } else {
                const std::size_t j = (sum - 3) / 4, base = (sum - 3) % 4;
                double total = pseudocounts[base];
                for (const std::uint32_t at : (*places)[j][base]) total += w[at];
                baseCounts[j][base] = total;
            }
        });
    }
    for (int j = 0; j < m.width; ++j) {
        const double total = baseCounts[j][0] + baseCounts[j][1] + baseCounts[j][2] + baseCounts[j][3];
        for (int b = 0; b < 4; ++b) m.pwm[j][b] = baseCounts[j][b] / total;
    }
    const double spacerTotal = std::accumulate(spacerCounts.begin(), spacerCounts.end(), 0.0);
    for (int k = 0; k < spacers; ++k) m.spacer[k] = spacerCounts[k] / spacerTotal;
    m.share = std::clamp(motifTotal / mw.totalWeight, search.minShare, search.maxShare);
    return logLikelihood;
}

double LogLikelihood(const MotifModel& m, const MotifWindows& mw, EmBuffers& b) {
    WordRatios(m, mw, b.ratioOfWord);
    b.spacerShare.resize(mw.spacers);
    b.z.resize(mw.spacers);
    for (int k = 0; k < mw.spacers; ++k) b.spacerShare[k] = m.share * m.spacer[k];
    double total = 0.0;
    for (std::size_t i = 0; i < mw.count; ++i) total += WeightOf(mw.weight, i) * std::log(WindowMixture(m, mw, i, b));
    return total;
}

// EM rounds until the likelihood gains less than search.converged plus
// search.convergedPerWeight per unit of window weight.
void Converge(MotifModel& m, const MotifWindows& mw, const MotifSearch& search, int threads = 1) {
    EmBuffers buffers;
    const BasePlaces places = threads > 1 && mw.count > SITE_CHUNK ? PlacesOfBases(mw, m.width, threads) : BasePlaces{};
    double last = -HUGE_VAL;
    for (int round = 0; round < search.rounds; ++round) {
        const double likelihood =
            EmRound(m, mw, search, buffers, true, places.empty() ? nullptr : &places, threads);
        if (likelihood - last < search.converged + search.convergedPerWeight * mw.totalWeight) break;
        last = likelihood;
    }
}

int MotifBin(double logOdds) {
    if (!(logOdds > 0)) return 0;
    return std::min(MOTIF_SCORE_BINS - 1, 1 + int(logOdds));
}

int CodonClass(std::string_view codon) {
    if (codon == "atg") return 0;
    if (codon == "gtg") return 1;
    if (codon == "ttg") return 2;
    return 3;
}

// Base at distance d (1: nearest) before the codon, -1 when none.
int UpstreamBase(std::string_view upstream, int d) {
    const int n = int(upstream.size());
    return d <= n ? BaseIndex(upstream[n - d]) : -1;
}

int DownstreamBase(std::string_view downstream, int i) {
    return i < int(downstream.size()) ? BaseIndex(downstream[i]) : -1;
}

StartSiteView ViewOf(const StartSite& s) { return {s.upstream, s.downstream, s.codon}; }

// Bases by position over the sites, each site read once.
struct PositionCounts {
    std::array<double, 4> base{};
    double total = 0;
};

// Whole counts, so the chunks' sums are exact in any order: chunks of sites on the threads.
template <typename BaseAt>
std::vector<PositionCounts> CountPositions(const std::vector<StartSite>& sites, int positions, BaseAt baseAt,
                                           int threads) {
    const std::size_t chunks = (sites.size() + SITE_CHUNK - 1) / SITE_CHUNK;
    std::vector<std::vector<PositionCounts>> parts(chunks, std::vector<PositionCounts>(positions));
    ParallelFor(sites.size(), SITE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        std::vector<PositionCounts>& counts = parts[first / SITE_CHUNK];
        for (std::size_t i = first; i < last; ++i)
            for (int p = 0; p < positions; ++p)
                if (int b = baseAt(sites[i], p); b >= 0) counts[p].base[b] += 1, counts[p].total += 1;
    });
    std::vector<PositionCounts> counts(positions);
    for (const std::vector<PositionCounts>& part : parts)
        for (int p = 0; p < positions; ++p) {
            for (int b = 0; b < 4; ++b) counts[p].base[b] += part[p].base[b];
            counts[p].total += part[p].total;
        }
    return counts;
}

template <typename BaseAt>
std::vector<std::array<double, 4>> PositionRatios(const std::vector<StartSite>& trueSites,
                                                  const std::vector<StartSite>& otherSites,
                                                  int positions, BaseAt baseAt, int threads) {
    const std::vector<PositionCounts> t = CountPositions(trueSites, positions, baseAt, threads);
    const std::vector<PositionCounts> o = CountPositions(otherSites, positions, baseAt, threads);
    std::vector<std::array<double, 4>> rows(positions);
    for (int p = 0; p < positions; ++p) rows[p] = BaseLogRatios(t[p].base, t[p].total, o[p].base, o[p].total);
    return rows;
}

}  // namespace

MotifModel FindMotif(const std::vector<std::string>& upstreams, const MotifSearch& search,
                     const std::vector<double>& weights, int threads, const MotifModel* from) {
    MotifModel shape;
    shape.width = std::clamp(search.width, 1, MAX_MOTIF_WIDTH);
    shape.minSpacer = search.minSpacer;
    shape.maxSpacer = search.maxSpacer;
    double total = 0.0;
    for (std::size_t i = 0; i < upstreams.size(); ++i) total += WeightOf(weights, i);
    if (total < search.minWindowWeight) return shape;
    shape.background = BaseFrequencies(upstreams, weights);
    if (upstreams.empty()) return shape;
    std::vector<IndexedWindow> windows;
    windows.reserve(upstreams.size());
    for (const auto& u : upstreams) windows.push_back(Indexed(u));
    const int spacers = search.maxSpacer - search.minSpacer + 1;
    if (from && from->width == shape.width && from->minSpacer == search.minSpacer &&
        from->maxSpacer == search.maxSpacer && int(from->pwm.size()) == shape.width &&
        int(from->spacer.size()) == spacers) {
        MotifModel best = *from;
        best.background = shape.background;
        Converge(best, WordsOfWindows(shape, windows, weights), search, threads);
        return best;
    }
    // Each starting point runs its trial rounds on its own; the best is taken
    // in the order of the words, whatever the thread count.
    const int seedWidth = std::clamp(search.seedWidth, 1, shape.width);
    const std::vector<int> words = EnrichedWords(upstreams, weights, shape, search, seedWidth);
    std::vector<MotifModel> trials(words.size());
    std::vector<double> likelihoods(words.size());
    const MotifWindows motifWindows = WordsOfWindows(shape, windows, weights);
    ParallelFor(words.size(), 1, threads, [&](std::size_t first, std::size_t last) {
        EmBuffers buffers;
        for (std::size_t i = first; i < last; ++i) {
            trials[i] = StartingModel(shape, words[i], seedWidth);
            if (search.trialRounds > 0)
                for (int round = 0; round < search.trialRounds; ++round)
                    EmRound(trials[i], motifWindows, search, buffers, false);
            else
                Converge(trials[i], motifWindows, search);
            likelihoods[i] = LogLikelihood(trials[i], motifWindows, buffers);
        }
    });
    MotifModel best;
    double bestLikelihood = -HUGE_VAL;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (likelihoods[i] > bestLikelihood) {
            bestLikelihood = likelihoods[i];
            best = trials[i];
        }
    if (best.pwm.empty()) return shape;
    if (search.trialRounds > 0) Converge(best, motifWindows, search, threads);
    return best;
}

double UsageLogRatio(double a, double totalA, double b, double totalB, int classes) {
    return std::log((a + 1) / (totalA + classes)) - std::log((b + 1) / (totalB + classes));
}

std::array<double, 4> BaseLogRatios(const std::array<double, 4>& chosen, double chosenTotal,
                                    const std::array<double, 4>& other, double otherTotal) {
    std::array<double, 4> ratios{};
    for (int b = 0; b < 4; ++b) ratios[b] = UsageLogRatio(chosen[b], chosenTotal, other[b], otherTotal, 4);
    return ratios;
}

std::array<double, 4> BaseLogRatiosTowards(const std::array<double, 4>& chosen, const std::array<double, 4>& other,
                                           double pseudocount) {
    double chosenTotal = 0.0, otherTotal = 0.0;
    for (int b = 0; b < 4; ++b) {
        chosenTotal += chosen[b];
        otherTotal += other[b] + 1.0;
    }
    std::array<double, 4> ratios{};
    for (int b = 0; b < 4; ++b) {
        const double share = (other[b] + 1.0) / otherTotal;
        const double chosenShare = (chosen[b] + pseudocount * share) / (chosenTotal + pseudocount);
        ratios[b] = std::log(chosenShare / share);
    }
    return ratios;
}

MotifRatios RatiosOfMotif(const MotifModel& motif) { return RatiosOf(motif); }

double MotifLogOdds(const MotifModel& motif, std::string_view upstream) {
    if (motif.pwm.empty()) return 0.0;
    return MotifLogOdds(motif, RatiosOf(motif), upstream);
}

double MotifLogOdds(const MotifModel& motif, const MotifRatios& ratios, std::string_view upstream) {
    if (motif.pwm.empty()) return 0.0;
    return std::log(MixtureRatio(motif, Indexed(upstream), ratios));
}

std::string MotifConsensus(const MotifModel& motif) {
    std::string text;
    for (const auto& row : motif.pwm)
        text += "acgt"[std::max_element(row.begin(), row.end()) - row.begin()];
    return text;
}

StartModel TrainStartModel(const std::vector<StartSite>& trueSites,
                           const std::vector<StartSite>& otherSites, int threads, const MotifModel* from) {
    StartModel model;
    if (trueSites.empty() || otherSites.empty()) return model;
    std::vector<std::string> upstreams;
    for (const auto& s : trueSites) upstreams.push_back(s.upstream);
    model.motif = FindMotif(upstreams, MotifSearch{}, {}, threads, from);
    const MotifRatios ratios = RatiosOf(model.motif);
    std::array<double, MOTIF_SCORE_BINS> binTrue{}, binOther{};
    std::array<double, 4> codonTrue{}, codonOther{};
    double codonTotalTrue = 0, codonTotalOther = 0;
    // The sites' motif bins on the threads; the counts in site order.
    const auto binsOf = [&](const std::vector<StartSite>& sites) {
        std::vector<int> bins(sites.size());
        ParallelFor(sites.size(), SITE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i)
                bins[i] = MotifBin(MotifLogOdds(model.motif, ratios, sites[i].upstream));
        });
        return bins;
    };
    const std::vector<int> trueBins = binsOf(trueSites), otherBins = binsOf(otherSites);
    for (std::size_t i = 0; i < trueSites.size(); ++i) {
        const StartSite& s = trueSites[i];
        binTrue[trueBins[i]] += 1;
        codonTrue[CodonClass(s.codon)] += s.weight;
        codonTotalTrue += s.weight;
    }
    for (std::size_t i = 0; i < otherSites.size(); ++i) {
        const StartSite& s = otherSites[i];
        binOther[otherBins[i]] += 1;
        codonOther[CodonClass(s.codon)] += s.weight;
        codonTotalOther += s.weight;
    }
    const double nt = double(trueSites.size()), no = double(otherSites.size());
    for (int b = 0; b < MOTIF_SCORE_BINS; ++b)
        model.motifBins[b] = UsageLogRatio(binTrue[b], nt, binOther[b], no, MOTIF_SCORE_BINS);
    for (int c = 0; c < 4; ++c)
        model.codon[c] = UsageLogRatio(codonTrue[c], codonTotalTrue, codonOther[c], codonTotalOther, 4);
    model.upstreamBases = PositionRatios(trueSites, otherSites, UPSTREAM_WINDOW,
                                         [](const StartSite& s, int p) { return UpstreamBase(s.upstream, p + 1); }, threads);
    model.downstreamBases = PositionRatios(trueSites, otherSites, DOWNSTREAM_WINDOW,
                                           [](const StartSite& s, int i) { return DownstreamBase(s.downstream, i); }, threads);
    model.trained = true;
    std::vector<StartTermParts> trueTerms(trueSites.size());
    ParallelFor(trueSites.size(), SITE_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) trueTerms[i] = StartTerms(model, ratios, ViewOf(trueSites[i]));
    });
    for (const StartTermParts& terms : trueTerms)
        for (int g = 0; g < START_TERM_GROUPS; ++g) model.meanTrueTerms[g] += terms[g] / nt;
    return model;
}

void LearnPassedCodons(StartModel& model, const std::vector<StartSite>& before,
                       const std::vector<StartSite>& after) {
    model.passedCodon = {};
    if (before.empty() || after.empty()) return;
    std::array<double, 4> b{}, a{};
    for (const auto& s : before) b[CodonClass(s.codon)] += 1;
    for (const auto& s : after) a[CodonClass(s.codon)] += 1;
    for (int c = 0; c < 4; ++c)
        model.passedCodon[c] = UsageLogRatio(b[c], double(before.size()), a[c], double(after.size()), 4);
}

double PassedScore(const StartModel& model, const StartSite& site) { return PassedScore(model, ViewOf(site)); }

double PassedScore(const StartModel& model, const StartSiteView& site) {
    return model.passedCodon[CodonClass(site.codon)];
}

StartTermParts StartTerms(const StartModel& model, const StartSite& site) {
    if (!model.trained) return {};
    return StartTerms(model, RatiosOf(model.motif), ViewOf(site));
}

StartTermParts StartTerms(const StartModel& model, const MotifRatios& ratios, const StartSiteView& site) {
    StartTermParts terms{};
    if (!model.trained) return terms;
    terms[CODON_TERMS] = model.codon[CodonClass(site.codon)];
    double& score = terms[SITE_TERMS];
    score += model.motifBins[MotifBin(MotifLogOdds(model.motif, ratios, site.upstream))];
    // The bases the motif may cover are its part alone: counted twice, by the
    // motif and base by base, they would outweigh every other sign.
    for (int p = 0; p < std::min(model.motif.minSpacer, UPSTREAM_WINDOW); ++p)
        if (int b = UpstreamBase(site.upstream, p + 1); b >= 0) score += model.upstreamBases[p][b];
    for (int i = 0; i < DOWNSTREAM_WINDOW; ++i)
        if (int b = DownstreamBase(site.downstream, i); b >= 0) score += model.downstreamBases[i][b];
    return terms;
}

double WeighedTerms(const StartModel& model, const StartTermParts& terms) {
    double sum = 0.0;
    for (int g = 0; g < START_TERM_GROUPS; ++g) sum += model.weights[g] * terms[g];
    return sum;
}

double StartScore(const StartModel& model, const StartSite& site) {
    return WeighedTerms(model, StartTerms(model, site));
}

namespace {

constexpr int G = START_TERM_GROUPS;
using Matrix = std::array<std::array<double, G>, G>;

// The conditional log likelihood of the chosen starts under weights w, with
// its gradient and Hessian.
struct LogitFit {
    double logLikelihood = 0.0;
    StartTermParts gradient{};
    Matrix hessian{};
};

double Dot(const StartTermParts& w, const StartTermParts& t) {
    double s = 0.0;
    for (int g = 0; g < G; ++g) s += w[g] * t[g];
    return s;
}

// The terms of an ORF's label: of its chosen start, or the mean by the label's shares.
StartTermParts LabelTerms(const StartChoice& c) {
    if (c.labelShares.empty()) return c.starts[c.chosen];
    StartTermParts mean{};
    for (std::size_t j = 0; j < c.starts.size(); ++j)
        for (int g = 0; g < G; ++g) mean[g] += c.labelShares[j] * c.starts[j][g];
    return mean;
}

// The probability under weights w of each start of an ORF, in p; returns the
// normaliser as its largest exponent and the sum of the shifted exponentials.
struct Normaliser {
    double top = -HUGE_VAL, total = 0.0;
};

Normaliser StartProbabilities(const StartChoice& c, const StartTermParts& w, std::vector<double>& p) {
    Normaliser n;
    p.resize(c.starts.size());
    for (std::size_t j = 0; j < p.size(); ++j) n.top = std::max(n.top, p[j] = Dot(w, c.starts[j]));
    for (double& v : p) n.total += v = std::exp(v - n.top);
    for (double& v : p) v /= n.total;
    return n;
}

LogitFit Evaluate(const std::vector<StartChoice>& choices, const StartTermParts& w) {
    LogitFit fit;
    std::vector<double> p;
    for (const StartChoice& c : choices) {
        if (c.starts.size() < 2) continue;
        const Normaliser n = StartProbabilities(c, w, p);
        StartTermParts mean{};
        for (std::size_t j = 0; j < c.starts.size(); ++j)
            for (int g = 0; g < G; ++g) mean[g] += p[j] * c.starts[j][g];
        for (std::size_t j = 0; j < c.starts.size(); ++j)
            for (int a = 0; a < G; ++a)
                for (int b = 0; b < G; ++b)
                    fit.hessian[a][b] -= p[j] * (c.starts[j][a] - mean[a]) * (c.starts[j][b] - mean[b]);
        const StartTermParts chosen = LabelTerms(c);
        fit.logLikelihood += Dot(w, chosen) - n.top - std::log(n.total);
        for (int g = 0; g < G; ++g) fit.gradient[g] += chosen[g] - mean[g];
    }
    return fit;
}

// The groups of terms that vary within some ORF: the others have nothing to learn from.
using Active = std::array<bool, G>;

Active ActiveGroups(const LogitFit& neutralFit) {
    Active active{};
    for (int g = 0; g < G; ++g) active[g] = neutralFit.hessian[g][g] < -1e-12;
    return active;
}

// Solves (-H) x = rhs on the active groups, in place of rhs's columns; false when singular.
template <int Columns>
bool SolveActive(const Matrix& hessian, const Active& active, std::array<std::array<double, Columns>, G>& rhs) {
    std::array<int, G> index{};
    int n = 0;
    for (int g = 0; g < G; ++g)
        if (active[g]) index[n++] = g;
    std::array<std::array<double, G + Columns>, G> m{};
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) m[a][b] = -hessian[index[a]][index[b]];
        for (int k = 0; k < Columns; ++k) m[a][n + k] = rhs[index[a]][k];
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
        std::swap(m[c], m[pivot]);
        if (!(std::abs(m[c][c]) > 1e-12)) return false;
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = m[r][c] / m[c][c];
            for (int k = c; k < n + Columns; ++k) m[r][k] -= f * m[c][k];
        }
    }
    for (auto& row : rhs) row.fill(0.0);
    for (int a = 0; a < n; ++a)
        for (int k = 0; k < Columns; ++k) rhs[index[a]][k] = m[a][n + k] / m[a][a];
    return true;
}

constexpr int NEWTON_ROUNDS = 30;
constexpr int STEP_HALVINGS = 20;

// The weights of the largest conditional likelihood, from `from` (the neutral
// weights by default), by Newton steps halved until the likelihood does not fall.
StartTermParts Maximise(const std::vector<StartChoice>& choices, const Active& active, LogitFit& fit,
                        const StartTermParts& from = NEUTRAL_TERM_WEIGHTS) {
    StartTermParts w = from;
    fit = Evaluate(choices, w);
    for (int round = 0; round < NEWTON_ROUNDS; ++round) {
        std::array<std::array<double, 1>, G> step{};
        for (int g = 0; g < G; ++g) step[g][0] = fit.gradient[g];
        if (!SolveActive<1>(fit.hessian, active, step)) break;
        StartTermParts next = w;
        LogitFit nextFit;
        for (int halving = 0; halving <= STEP_HALVINGS; ++halving) {
            for (int g = 0; g < G; ++g) next[g] = w[g] + step[g][0];
            nextFit = Evaluate(choices, next);
            if (nextFit.logLikelihood >= fit.logLikelihood) break;
            for (auto& s : step) s[0] /= 2;
        }
        if (nextFit.logLikelihood < fit.logLikelihood) break;
        const double gain = nextFit.logLikelihood - fit.logLikelihood;
        w = next;
        fit = nextFit;
        if (gain < 1e-9 * (1.0 + std::abs(fit.logLikelihood))) break;
    }
    return w;
}

// The label of an ORF known on other grounds is true (share `trueShare` of
// them) or met by chance, its true start then one after it, drawn by the
// weights. Sets its shares by the odds of the two under w; returns the
// share on the label itself.
double ShareLabel(StartChoice& c, const StartTermParts& w, double trueShare) {
    std::vector<double> p;
    StartProbabilities(c, w, p);
    double later = 0.0;
    for (std::size_t j = c.chosen + 1; j < p.size(); ++j) later += p[j];
    const double own = trueShare * p[c.chosen], chance = (1.0 - trueShare) * later;
    const double r = own + chance > 0 ? own / (own + chance) : 1.0;
    c.labelShares.assign(p.size(), 0.0);
    c.labelShares[c.chosen] = r;
    if (later > 0)
        for (std::size_t j = c.chosen + 1; j < p.size(); ++j) c.labelShares[j] = (1.0 - r) * p[j] / later;
    return r;
}

constexpr int NOISY_LABEL_ROUNDS = 50;
constexpr double SETTLED_TRUE_SHARE = 1e-3;  // a tenth of a percent of the labels

}  // namespace

TermWeightFit FitTermWeightsOnNoisyLabels(std::vector<StartChoice> choices, std::optional<double> heldShare) {
    std::erase_if(choices, [](const StartChoice& c) { return c.starts.size() < 2; });
    // Which groups vary within some ORF does not hang on the labels.
    LogitFit fit = Evaluate(choices, NEUTRAL_TERM_WEIGHTS);
    const Active active = ActiveGroups(fit);
    if (!active[REACH_TERMS]) return FitTermWeights(choices);
    // From an even share, which lets either side show: all labels true is a
    // fixed point the rounds never leave.
    double trueShare = 0.5;
    StartTermParts w = NEUTRAL_TERM_WEIGHTS;
    for (int round = 0; round < NOISY_LABEL_ROUNDS; ++round) {
        w = Maximise(choices, active, fit, w);  // from the last round's weights: the labels move little
        double total = 0.0;
        for (StartChoice& c : choices) total += ShareLabel(c, w, heldShare.value_or(trueShare));
        const double next = total / double(choices.size());
        const bool settled = std::abs(next - trueShare) < SETTLED_TRUE_SHARE;
        trueShare = next;
        if (settled) break;
    }
    return FitTermWeights(choices);
}

TermWeightFit FitTermWeights(const std::vector<StartChoice>& choices) {
    TermWeightFit result;
    LogitFit fit = Evaluate(choices, NEUTRAL_TERM_WEIGHTS);
    const Active active = ActiveGroups(fit);
    if (!active[REACH_TERMS]) return result;
    const StartTermParts w = Maximise(choices, active, fit);
    // The covariance of the weights, the inverse of -H, gives the standard
    // error of each ratio to the reach's weight (to first order).
    std::array<std::array<double, G>, G> cov{};
    for (int g = 0; g < G; ++g) cov[g][g] = 1.0;
    const bool haveCovariance = SolveActive<G>(fit.hessian, active, cov);
    const double w0 = w[REACH_TERMS];
    for (int g = 0; g < G; ++g) {
        if (g == REACH_TERMS || !active[g] || !std::isfinite(w[g])) continue;
        const double ratio = w0 > 0 ? w[g] / w0 : (w[g] > 0 ? MAX_TERM_WEIGHT : 0.0);
        result.weights[g] = g == LENGTH_TERMS ? ratio : std::clamp(ratio, 1.0 / MAX_TERM_WEIGHT, MAX_TERM_WEIGHT);
        if (haveCovariance && w0 > 0) {
            const double variance = (cov[g][g] - 2 * ratio * cov[g][REACH_TERMS] +
                                     ratio * ratio * cov[REACH_TERMS][REACH_TERMS]) / (w0 * w0);
            result.standardErrors[g] = std::sqrt(std::max(variance, 0.0));
        }
    }
    result.fitted = true;
    return result;
}

StartTermParts SettledWeights(const TermWeightFit& anchored, const StartTermParts& fallback) {
    StartTermParts w = fallback;
    if (!anchored.fitted) return w;
    for (int g = 0; g < G; ++g)
        if (g != REACH_TERMS &&
            std::abs(anchored.weights[g] - NEUTRAL_TERM_WEIGHTS[g]) > CLEAR_DEPARTURE * anchored.standardErrors[g])
            w[g] = anchored.weights[g];
    return w;
}

}  // namespace vaskel::refine
