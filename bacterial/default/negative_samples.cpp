#include "bacterial/default/negative_samples.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "seq/genome_reader.h"
#include "util/parallel_for.h"
#include "scan/phase_features.h"
#include "seq/strands.h"

namespace vaskel::bacterial {

namespace {

constexpr const char* RANDOM_FILE = "random.dat";
constexpr std::size_t SEED_CHUNK = 16;  // seeds per chunk of the threads

// The folder of the running program, or empty when it cannot be told.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

// trunc(x) for 0 <= x < 2^53: the conversion of the nearest double, corrected
// where that double rounded up to the next integer. (A direct long double to
// integer conversion switches the x87 rounding mode at every call.)
std::size_t TruncateIndex(long double x) {
    auto r = static_cast<std::size_t>(static_cast<double>(x));
    if (static_cast<long double>(r) > x) --r;
    return r;
}

// trunc((L - 1) x f) with the product in extended precision. The 20000 swaps
// per seed were most of a run's time in the x87 unit, so the index comes from
// the double estimate last x high + last x low (off by far less than 1e-6)
// wherever that lies clearly between two integers, where both truncate alike.
inline std::size_t SwapIndex(double last, long double lastExtended, const RandomFraction& f) {
    const double estimate = last * f.high + last * f.low;
    const auto below = static_cast<std::size_t>(estimate);
    const double fraction = estimate - static_cast<double>(below);
    if (fraction > 1e-6 && fraction < 1.0 - 1e-6) return below;
    return TruncateIndex(lastExtended * f.value);
}

}  // namespace

RandomFraction MakeFraction(long double value) {
    RandomFraction f;
    f.value = value;
    f.high = static_cast<double>(value);
    f.low = static_cast<double>(value - static_cast<long double>(f.high));
    return f;
}

RandomFileStatus ReadRandomNumbers(const std::string& text, RandomTable& table, std::size_t count) {
    table.assign(count, RandomPair{});
    const char* p = text.c_str();
    for (std::size_t i = 0; i < 2 * count; ++i) {
        char* next = nullptr;
        const long double value = std::strtold(p, &next);
        if (next == p || !(value >= 0.0L && value <= 1.0L)) return RandomFileStatus::Invalid;
        (i % 2 == 0 ? table[i / 2].first : table[i / 2].second) = MakeFraction(value);
        p = next;
    }
    return RandomFileStatus::Ok;
}

RandomFileStatus RanNumGenerator(RandomTable& table, std::size_t count, const std::string& dataDir) {
    // The working folder's file, then the build's copy next to the program, then
    // an installed copy: beside bin/ of the installation wherever it was put,
    // or in the data folder the build was configured for.
    const std::filesystem::path program = ProgramFolder();
    const std::filesystem::path candidates[] = {
        RANDOM_FILE, program / RANDOM_FILE, program / ".." / "share" / "vaskel" / RANDOM_FILE,
        std::filesystem::path(dataDir) / RANDOM_FILE};
    for (const auto& path : candidates) {
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) continue;
        std::string text;
        if (!ReadWholeFile(path.string(), text)) continue;
        return ReadRandomNumbers(text, table, count);
    }
    return RandomFileStatus::CannotOpen;
}

std::vector<std::uint32_t> ShufflePermutation(std::size_t length, const RandomTable& table) {
    std::vector<std::uint32_t> from(length);
    for (std::size_t i = 0; i < length; ++i) from[i] = std::uint32_t(i);
    if (length == 0) return from;
    const double last = static_cast<double>(length - 1);
    const long double lastExtended = static_cast<long double>(length - 1);
    for (const auto& [first, second] : table) {
        const std::size_t p = SwapIndex(last, lastExtended, first);
        const std::size_t q = SwapIndex(last, lastExtended, second);
        std::swap(from[p], from[q]);
    }
    return from;
}

void Shuffle(char* s, std::size_t length, const RandomTable& table) {
    const std::string sequence(s, length);
    ApplyShuffle(sequence, ShufflePermutation(length, table), s);
}

void ApplyShuffle(std::string_view sequence, const std::vector<std::uint32_t>& from, char* out) {
    const std::size_t n = sequence.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = Complement(sequence[from[n - 1 - i]]);
}

SeedFeatureMatrices BuildSeedMatrices(const std::vector<GeneRecord>& seeds, std::string_view watson,
                                      std::string_view crick, const RandomTable& table, int threads) {
    SeedFeatureMatrices m;
    // Every value is written below, by the thread of its seed.
    m.positive.resize(seeds.size() * XYZ189_VALUES);
    m.negative.resize(seeds.size() * XYZ189_VALUES);
    // The swaps depend on a seed's length alone: one permutation per length,
    // the lengths shared among the threads like the seeds.
    std::vector<std::size_t> lengths;
    for (const GeneRecord& seed : seeds) lengths.push_back(GeneSequence(seed, watson, crick).size());
    std::vector<std::size_t> distinct = lengths;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::vector<std::uint32_t>> permutations(distinct.size());
    ParallelFor(distinct.size(), 1, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) permutations[k] = ShufflePermutation(distinct[k], table);
    });
    ParallelFor(seeds.size(), SEED_CHUNK, threads, [&](std::size_t first, std::size_t last) {
        std::string shuffled;
        for (std::size_t i = first; i < last; ++i) {
            const std::string_view seq = GeneSequence(seeds[i], watson, crick);
            const std::size_t k = std::size_t(std::lower_bound(distinct.begin(), distinct.end(), seq.size()) - distinct.begin());
            shuffled.resize(seq.size());
            ApplyShuffle(seq, permutations[k], shuffled.data());
            XyzValue189(seq.data(), seq.size(), &m.positive[i * XYZ189_VALUES]);
            XyzValue189(shuffled.data(), shuffled.size(), &m.negative[i * XYZ189_VALUES]);
        }
    });
    return m;
}

}  // namespace vaskel::bacterial
