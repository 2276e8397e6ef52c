/*
 * Picks from the long ORFs a set of likely coding seeds and five shadow sets, one for each other
 * frame relation. The nine single-base values of each ORF are computed once and then rearranged
 * per relation and compared with a centroid that depends on the GC content. SelectSeeds takes one
 * of two paths: in dense, GC-rich genomes seeds must lie near the centroid, otherwise they are the
 * ORFs that overlap no other long ORF.
 */
#include "bacterial/default/seed_selection.h"

#include <cmath>

#include "util/parallel_for.h"
#include "scan/phase_features.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

// Each row is one block of x, y and z, linear in g, which is a fraction and not a percentage. For
// g = 0.5 the first value is -0.148 + 0.3748 = 0.2268.
std::array<double, 9> CodingCentroid(double g) {
    return {-0.296 * g + 0.3748,  -0.1072 * g + 0.0149, -1.4549 * g + 0.6003,
            -0.2243 * g + 0.055,  -0.1513 * g + 0.117,  -0.9242 * g + 0.6594,
            -0.2407 * g + 0.071,  0.2297 * g - 0.1376,  -3.5432 * g + 1.6889};
}

// The type must be 0 to 5, since it indexes both tables unchecked, and v must hold nine values.
// Type 0 returns them unchanged; type 1 reads the blocks backwards and negates x and y, so w[0] =
// -v[6] and w[2] = v[8].
std::array<double, 9> FrameRelation(const double* v, int type) {
    // Blocks in the order each relation reads them; a primed block has x and y negated.
    static constexpr int ORDER[6][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}};
    static constexpr bool PRIMED[6] = {false, true, false, true, false, true};
    std::array<double, 9> w{};
    for (int i = 0; i < 3; ++i) {
        const double* block = v + 3 * ORDER[type][i];
        const double sign = PRIMED[type] ? -1.0 : 1.0;
        w[3 * i] = sign * block[0];
        w[3 * i + 1] = sign * block[1];
        w[3 * i + 2] = block[2];
    }
    return w;
}

namespace {

using OrfValues = std::vector<std::array<double, XYZ9_VALUES>>;

constexpr std::size_t ORF_CHUNK = 64;  // long ORFs per chunk of the threads

// The nine single-base values of every ORF, which every frame relation rearranges.
OrfValues ValuesOf(const std::vector<GeneRecord>& orfs, std::string_view watson, std::string_view crick,
                   int threads) {
    // Sized before the threads start, so each one writes only the slots of its own ORFs and needs
    // no lock.
    OrfValues values(orfs.size());
    ParallelFor(orfs.size(), ORF_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const std::string_view seq = GeneSequence(orfs[k], watson, crick);
            XyzValue9(seq.data(), seq.size(), values[k].data());
        }
    });
    return values;
}

std::vector<GeneRecord> SelectByDistance(const std::vector<GeneRecord>& orfs, const OrfValues& values,
                                         double gc, int type, double threshold) {
    const auto centroid = CodingCentroid(gc);
    std::vector<GeneRecord> selected;
    for (std::size_t k = 0; k < orfs.size(); ++k) {
        const auto w = FrameRelation(values[k].data(), type);
        double sum = 0.0;
        for (int i = 0; i < 9; ++i) sum += (w[i] - centroid[i]) * (w[i] - centroid[i]);
        // The Euclidean distance must be strictly below the threshold. Selected copies keep the
        // input order and are renumbered from 1.
        if (std::sqrt(sum) < threshold) {
            selected.push_back(orfs[k]);
            selected.back().id = selected.size();
        }
    }
    return selected;
}

}  // namespace

std::vector<GeneRecord> seedDistance(const std::vector<GeneRecord>& orfs, std::string_view watson,
                                      std::string_view crick, double gc, int type, double threshold) {
    return SelectByDistance(orfs, ValuesOf(orfs, watson, crick, 1), gc, type, threshold);
}

// Needs the ORFs sorted by start, because the inner loop stops at the first one that begins past
// the end of orf i. With 100-400, 350-600 and 700-900 the first two become Kept and the third
// stays SeedCandidate. A shared end position counts as overlap, and strands are not compared.
void OverlapCheck(std::vector<GeneRecord>& orfs) {
    for (auto& orf : orfs) orf.state = GeneState::SeedCandidate;
    for (std::size_t i = 0; i + 1 < orfs.size(); ++i)
        for (std::size_t j = i + 1; j < orfs.size() && orfs[j].start <= orfs[i].end; ++j)
            orfs[i].state = orfs[j].state = GeneState::Kept;
}

namespace {

constexpr double SHADOW_THRESHOLD_ISOLATED = 0.22;
constexpr double SEED_THRESHOLD_DENSE = 0.25;
constexpr double DENSE_SPACING = 800.0;  // genome length per long ORF

SeedSelection IsolationPath(std::vector<GeneRecord>& longOrfs, const OrfValues& values, double gc) {
    SeedSelection s;
    for (int k = 1; k <= 5; ++k)
        s.shadows[k - 1] = SelectByDistance(longOrfs, values, gc, k, SHADOW_THRESHOLD_ISOLATED);
    // The shadows are copied before this call, so they carry the states the ORFs came in with, not
    // the ones set here.
    OverlapCheck(longOrfs);
    for (const auto& orf : longOrfs) {
        if (orf.state != GeneState::SeedCandidate) continue;
        s.seeds.push_back(orf);
        s.seeds.back().id = s.seeds.size();
    }
    return s;
}

SeedSelection DensePath(const std::vector<GeneRecord>& longOrfs, const OrfValues& values, double gc,
                        double shadowThreshold) {
    SeedSelection s;
    s.seeds = SelectByDistance(longOrfs, values, gc, 0, SEED_THRESHOLD_DENSE);
    for (int k = 1; k <= 5; ++k)
        s.shadows[k - 1] = SelectByDistance(longOrfs, values, gc, k, shadowThreshold);
    return s;
}

}  // namespace

SeedPathChoice ChooseSeedPath(double gc, double spacing) {
    // A genome of 4,000,000 bases with 5,000 long ORFs has a spacing of 800 and still counts as
    // dense; at GC 0.60 its shadow threshold is 0.255, at 0.70 it is 0.31.
    if (gc >= 0.66 && spacing <= DENSE_SPACING) return {SeedPath::Dense, 0.31};
    if (gc >= 0.58 && gc < 0.66 && spacing <= DENSE_SPACING) return {SeedPath::Dense, 0.255};
    return {SeedPath::Isolation, 0.0};
}

SeedSelection SelectSeeds(std::vector<GeneRecord>& longOrfs, std::string_view watson,
                          std::string_view crick, double gc, int threads) {
    // Without long ORFs this floating-point division gives infinity or NaN, which fails both dense
    // tests, so the isolation path returns empty sets.
    const double spacing = double(watson.size()) / double(longOrfs.size());
    const SeedPathChoice choice = ChooseSeedPath(gc, spacing);
    const OrfValues values = ValuesOf(longOrfs, watson, crick, threads);
    if (choice.path == SeedPath::Dense) return DensePath(longOrfs, values, gc, choice.shadowThreshold);
    return IsolationPath(longOrfs, values, gc);
}

}  // namespace vaskel::bacterial
