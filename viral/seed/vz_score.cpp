#include "viral/seed/vz_score.h"

#include <algorithm>

#include <array>
#include <cctype>
#include <string>

#include "io/console.h"
#include "util/byte_table.h"
#include "seq/genome_reader.h"
#include "util/parallel_for.h"
#include "scan/phase_features.h"
#include "seq/strands.h"

namespace vaskel::viral {

namespace {

constexpr std::size_t ORF_CHUNK = 64;  // ORFs per chunk of the threads

// FeatureBaseIndex of every byte: single bases compare the
// lower-case letter only, pairs first pass the letter through Filter.
struct FeatureIndexTables {
    std::array<unsigned char, 256> single;
    std::array<unsigned char, 256> pair;
};

unsigned char IndexOfLetter(char c) {
    return FeatureBaseIndex(char(std::tolower(static_cast<unsigned char>(c))));
}

const FeatureIndexTables& IndexTables() {
    static const FeatureIndexTables tables = {
        ByteTable<unsigned char>(IndexOfLetter),
        ByteTable<unsigned char>([](char c) { return IndexOfLetter(Filter(c)); })};
    return tables;
}

constexpr int A = 0, G = 1, C = 2, T = 3;

}  // namespace

void XyzValue(const char* s, std::size_t n, double* v) {
    const FeatureIndexTables& idx = IndexTables();
    std::uint32_t single[3][5] = {};
    std::uint32_t pairs[3][4][4] = {};
    int phase = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const auto b = static_cast<unsigned char>(s[j]);
        ++single[phase][idx.single[b]];
        if (j + 1 < n) ++pairs[phase][idx.pair[b]][idx.pair[static_cast<unsigned char>(s[j + 1])]];
        if (++phase == 3) phase = 0;
    }
    const double third = double(n) / 3.0;
    for (int p = 0; p < 3; ++p) {
        const double fa = single[p][A] / third, fc = single[p][C] / third;
        const double fg = single[p][G] / third, ft = single[p][T] / third;
        v[3 * p] = 2 * (fa + fg) - 1;
        v[3 * p + 1] = 2 * (fa + fc) - 1;
        v[3 * p + 2] = 2 * (fa + ft) - 1;
    }
    for (int p = 0; p < 3; ++p) {
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t* row = pairs[p][x];
            const std::uint32_t sum = row[A] + row[G] + row[C] + row[T];
            double* out = v + 9 + 12 * p + 3 * x;
            if (sum == 0) {
                out[0] = out[1] = out[2] = 0.0;
                continue;
            }
            const double pa = double(row[A]) / sum, pg = double(row[G]) / sum;
            const double pc = double(row[C]) / sum, pt = double(row[T]) / sum;
            out[0] = pa + pg - pc - pt;
            out[1] = pa + pc - pg - pt;
            out[2] = pa + pt - pg - pc;
        }
    }
}

GeneRecord PickSeedORF(const std::vector<GeneRecord>& orfs, std::uint64_t& seedLength) {
    GeneRecord seed;
    seed.strand = 0;
    seedLength = 0;
    // An ORF that runs off its record is no whole gene to learn from; the
    // complete ones are taken first.
    const bool anyComplete = std::any_of(orfs.begin(), orfs.end(), IsComplete);
    for (const GeneRecord& orf : orfs) {
        const std::uint64_t length = OrfLength(orf);
        if (length <= seedLength || (anyComplete && !IsComplete(orf))) continue;
        seedLength = length;
        seed.start = orf.start;
        seed.end = orf.end;
        seed.strand = orf.strand;
    }
    return seed;
}

bool SeedPassesTest(const VariableVector& seed, std::uint64_t seedLength) {
    const double skew = seed.v[4] - seed.v[5] - seed.v[6];
    return !((skew > 0.3 && seedLength <= 400) || seedLength <= 210);
}

double VzScore(const char* s, std::size_t n, const VariableVector& seed, double maximumED) {
    double u[VARIABLE_NUMBER];
    XyzValue(s, n, u);
    double distance = 0.0;
    for (int i = 0; i < VARIABLE_NUMBER; ++i) {
        const double d = u[i] - seed.v[i];
        distance += d * d;
    }
    return (maximumED - distance) / (2 * maximumED);
}

void ScoreOrfs(std::vector<GeneRecord>& orfs, const Genome& genome, const VariableVector& seed,
               double maximumED, int threads) {
    ParallelFor(orfs.size(), ORF_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        std::string reverse;  // reverse complement of the current ORF, reused
        for (std::size_t j = first; j < last; ++j) {
            GeneRecord& orf = orfs[j];
            const std::string_view own = GeneSequence(orf, genome.watson, genome.crick);
            const std::size_t h = own.size();
            reverse.resize(h);
            for (std::size_t i = 0; i < h; ++i) reverse[i] = Complement(own[h - 1 - i]);
            for (std::size_t k = 0; k < 3; ++k) {
                orf.vz[k] = VzScore(own.data() + k, h - k, seed, maximumED);
                orf.vz[3 + k] = VzScore(reverse.data() + k, h - k, seed, maximumED);
            }
            orf.score = orf.vz[0];
        }
    });
}

std::vector<GeneRecord> SelectCandidates(const std::vector<GeneRecord>& orfs, double minimumVZ) {
    auto passes = [minimumVZ](const GeneRecord& orf) {
        if (!(orf.vz[0] >= minimumVZ)) return false;
        for (int k = 1; k < 6; ++k)
            if (!(orf.vz[0] >= orf.vz[k])) return false;
        return true;
    };
    std::size_t count = 0;
    for (const GeneRecord& orf : orfs) count += passes(orf);
    std::vector<GeneRecord> candidates;
    candidates.reserve(count);
    for (const GeneRecord& orf : orfs)
        if (passes(orf)) candidates.push_back(orf);
    return candidates;
}

SeedOutcome ScoreCodingPotential(std::vector<GeneRecord>& orfs, const Genome& genome,
                                 const RunSettings& settings, std::string_view seedText,
                                 std::vector<GeneRecord>& candidates) {
    std::uint64_t seedLength = 0;
    const GeneRecord seedOrf = PickSeedORF(orfs, seedLength);
    VariableVector seed;
    if (settings.seedFromFile) {
        SequenceReading reading;
        if (!ReadSeq(seedText, settings.seedFile, reading)) return SeedOutcome::Refused;
        const std::string& sequence = reading.sequence;
        // Unknown bases alone would read as one base everywhere (the filter's c): no seed at all.
        if (sequence.find_first_of("acgt") == std::string::npos) {
            PrintLine("");
            PrintLine("ERROR!!! The seed sequence file '" + settings.seedFile +
                      "' holds no A, C, G or T: a seed needs the bases of a gene.");
            return SeedOutcome::Refused;
        }
        seedLength = sequence.size();
        XyzValue(sequence.data(), sequence.size(), seed.v);
    } else {
        const std::string_view sequence = GeneSequence(seedOrf, genome.watson, genome.crick);
        XyzValue(sequence.data(), sequence.size(), seed.v);
    }
    if (!SeedPassesTest(seed, seedLength)) return SeedOutcome::NoGenes;
    ScoreOrfs(orfs, genome, seed, settings.maximumED, settings.extras.threads);
    candidates = SelectCandidates(orfs, settings.minimumVZ);
    return SeedOutcome::Scored;
}

}  // namespace vaskel::viral
