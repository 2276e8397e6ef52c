#include "util/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace vaskel {

namespace {

struct Chunk {
    std::size_t first;
    std::size_t last;
    std::thread::id thread;
};

std::vector<Chunk> RecordChunks(std::size_t count, std::size_t chunkSize, int threads) {
    std::vector<Chunk> chunks;
    std::mutex guard;
    ParallelFor(count, chunkSize, threads, [&](std::size_t first, std::size_t last) {
        const std::lock_guard<std::mutex> lock(guard);
        chunks.push_back({first, last, std::this_thread::get_id()});
    });
    return chunks;
}

// The chunk bounds every thread count must give: [0, c), [c, 2c), ... cut at count.
std::vector<std::pair<std::size_t, std::size_t>> FixedBounds(std::size_t count, std::size_t chunkSize) {
    std::vector<std::pair<std::size_t, std::size_t>> bounds;
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    for (std::size_t first = 0; first < count; first += chunkSize)
        bounds.emplace_back(first, std::min(count, first + chunkSize));
    return bounds;
}

struct RangeCase {
    std::size_t count;
    std::size_t chunkSize;
    int threads;
};

class ParallelForRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ParallelForRange, EveryIndexOnceInTheFixedChunks) {
    const RangeCase& c = GetParam();
    std::vector<int> visits(c.count, 0);
    std::mutex guard;
    std::vector<std::pair<std::size_t, std::size_t>> bounds;
    ParallelFor(c.count, c.chunkSize, c.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) ++visits[i];  // chunks never share an index
        const std::lock_guard<std::mutex> lock(guard);
        bounds.emplace_back(first, last);
    });
    EXPECT_EQ(visits, std::vector<int>(c.count, 1));
    std::sort(bounds.begin(), bounds.end());
    EXPECT_EQ(bounds, FixedBounds(c.count, c.chunkSize));
}

TEST_P(ParallelForRange, EachThreadTakesItsChunksInAscendingOrder) {
    const RangeCase& c = GetParam();
    std::map<std::thread::id, std::vector<std::size_t>> firstsByThread;
    for (const Chunk& chunk : RecordChunks(c.count, c.chunkSize, c.threads))
        firstsByThread[chunk.thread].push_back(chunk.first);
    EXPECT_LE(firstsByThread.size(), std::size_t(std::max(c.threads, 1)));
    for (const auto& [thread, firsts] : firstsByThread)
        EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ParallelForRange,
    testing::Values(RangeCase{0, 4, 1}, RangeCase{0, 4, 8},      // no index: no call
                    RangeCase{1, 4, 8},                          // one short chunk
                    RangeCase{10, 3, 1}, RangeCase{10, 3, 2},    // a short last chunk
                    RangeCase{12, 3, 4},                         // whole chunks only
                    RangeCase{3, 1, 8},                          // more threads than indices
                    RangeCase{1000, 7, 8}, RangeCase{1000, 1000, 8},
                    RangeCase{5, 0, 2},                          // chunk size 0 counts as 1
                    RangeCase{9, 2, 0}, RangeCase{9, 2, -3}));   // fewer than one thread: one

TEST(ParallelFor, OneThreadRunsTheChunksInOrderOnTheCaller) {
    const std::vector<Chunk> chunks = RecordChunks(10, 3, 1);
    ASSERT_EQ(chunks.size(), 4u);
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        EXPECT_EQ(chunks[c].first, 3 * c);
        EXPECT_EQ(chunks[c].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(chunks.back().last, 10u);
}

TEST(ParallelFor, ResultsBySlotMatchTheSerialRun) {
    const auto squares = [](int threads) {
        std::vector<double> out(5000);
        ParallelFor(out.size(), 64, threads, [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i) out[i] = double(i) * 0.1 * double(i);
        });
        return out;
    };
    EXPECT_EQ(squares(8), squares(1));
    EXPECT_EQ(squares(3), squares(1));
}

TEST(ParallelFor, AnExceptionReachesTheCallerAfterEveryChunk) {
    for (int threads : {1, 4}) {
        std::vector<int> visits(40, 0);
        EXPECT_THROW(ParallelFor(visits.size(), 1, threads,
                                 [&](std::size_t first, std::size_t) {
                                     ++visits[first];
                                     if (first == 5) throw std::runtime_error("chunk 5");
                                 }),
                     std::runtime_error);
        // One thread stops at the throwing chunk; more threads finish the others.
        if (threads == 1) EXPECT_EQ(visits[6], 0);
        else EXPECT_EQ(visits, std::vector<int>(40, 1));
    }
}

}  // namespace

}  // namespace vaskel
