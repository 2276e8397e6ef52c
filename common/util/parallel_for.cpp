#include "util/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#if defined(__unix__)
#include <pthread.h>
#endif
#include <thread>
#include <vector>

namespace vaskel::inline util {

namespace {

// How long an idle thread polls before it sleeps, in pause instructions
// (about 10 microseconds on current x86 processors): enough to catch a region
// that follows at once, short enough that idle threads give their processors
// back to whatever else the machine runs. On M. tuberculosis with 8 and 15
// threads, on a busy machine, it was as fast as sleeping at once and as
// OpenMP's passive waiting, and up to 15 % faster than polling ten times as
// long (which in turn was twice as fast as OpenMP's default spinning).
#ifndef VASKEL_PARALLEL_SPIN
#define VASKEL_PARALLEL_SPIN 400
#endif
constexpr int SPIN = VASKEL_PARALLEL_SPIN;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Waits until value no longer holds seen: polls SPIN times, then sleeps.
template <class T>
T AwaitChange(const std::atomic<T>& value, T seen) {
    for (int i = 0; i < SPIN; ++i) {
        const T now = value.load(std::memory_order_acquire);
        if (now != seen) return now;
        Pause();
    }
    T now;
    while ((now = value.load(std::memory_order_acquire)) == seen) value.wait(seen, std::memory_order_acquire);
    return now;
}

// True on the pool's threads and on a caller inside a region: a ParallelFor
// reached from there runs its chunks in turn on its own thread.
thread_local bool insideRegion = false;

void RunChunk(std::size_t c, std::size_t count, std::size_t chunkSize,
              const std::function<void(std::size_t, std::size_t)>& body) {
    const std::size_t first = c * chunkSize;
    body(first, std::min(count, first + chunkSize));
}

// The threads that help callers of ParallelFor. They are started when first
// needed, kept for the whole run and sleep between regions; one region at a
// time uses them (a second caller at the same moment runs on its own).
class Pool {
public:
    // Runs the region on the caller and threads - 1 helpers; false if another
    // caller holds the pool.
    bool Run(std::size_t count, std::size_t chunkSize, std::size_t chunks, int threads,
             const std::function<void(std::size_t, std::size_t)>& body) {
        std::unique_lock<std::mutex> lock(busy_, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        unsigned helpers = unsigned(std::min<std::size_t>({std::size_t(threads), chunks, HELPER_MASK + 1}) - 1);
        try {
            for (; started_ < helpers; ++started_) {
                const unsigned index = started_;
                std::thread([this, index] { Work(index); }).detach();
            }
        } catch (const std::system_error&) {
            helpers = started_;  // the system gives no more threads: those there are
        }
        body_ = &body;
        count_ = count;
        chunkSize_ = chunkSize;
        chunks_ = chunks;
        error_ = nullptr;
        next_.store(0, std::memory_order_relaxed);
        remaining_.store(helpers, std::memory_order_relaxed);
        Publish(helpers);

        insideRegion = true;
        TakeChunks();
        insideRegion = false;
        for (unsigned left = remaining_.load(std::memory_order_acquire); left != 0;)
            left = AwaitChange(remaining_, left);
        body_ = nullptr;
        if (error_) std::rethrow_exception(error_);
        return true;
    }

private:
    // A region's word: a sequence number above HELPER_BITS bits of its helper
    // count, so that a thread reads both at once.
    static constexpr unsigned HELPER_BITS = 10;
    static constexpr std::uint32_t HELPER_MASK = (1u << HELPER_BITS) - 1;

    void Publish(unsigned helpers) {
        sequence_ += 1u << HELPER_BITS;
        region_.store(sequence_ | helpers, std::memory_order_release);
        region_.notify_all();
    }

    void TakeChunks() {
        for (std::size_t c; (c = next_.fetch_add(1, std::memory_order_relaxed)) < chunks_;) {
            try {
                RunChunk(c, count_, chunkSize_, *body_);
            } catch (...) {
                // The first exception wins; the chunks after it still run.
                const std::lock_guard<std::mutex> lock(errorGuard_);
                if (!error_) error_ = std::current_exception();
            }
        }
    }

    [[noreturn]] void Work(unsigned index) {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "vaskel-worker");  // as top and profilers show it
#endif
        insideRegion = true;
        std::uint32_t seen = 0;
        for (;;) {
            seen = AwaitChange(region_, seen);
            if (index >= (seen & HELPER_MASK)) continue;
            TakeChunks();
            if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining_.notify_one();
        }
    }

    std::mutex busy_;
    unsigned started_ = 0;  // helper threads, numbered from 0
    // The region on hand, written by its caller before it publishes the region.
    const std::function<void(std::size_t, std::size_t)>* body_ = nullptr;
    std::size_t count_ = 0, chunkSize_ = 1, chunks_ = 0;
    std::uint32_t sequence_ = 0;
    std::exception_ptr error_;
    std::mutex errorGuard_;
    // Each on its own cache line: the chunk counter is hit by every thread.
    alignas(64) std::atomic<std::size_t> next_{0};
    alignas(64) std::atomic<std::uint32_t> region_{0};
    alignas(64) std::atomic<std::uint32_t> remaining_{0};
};

// The pool lives as long as the process and is never taken down: its
// threads sleep through the end of the run. A child forked from the process
// (a Python caller's worker processes) has none of the parent's threads, so it
// starts a pool of its own.
Pool*& PoolSlot() {
    static Pool* pool = nullptr;
    return pool;
}

Pool& ThePool() {
    static std::once_flag once;
    std::call_once(once, [] {
        PoolSlot() = new Pool;
#if defined(__unix__)
        pthread_atfork(nullptr, nullptr, [] { PoolSlot() = new Pool; });
#endif
    });
    return *PoolSlot();
}

}  // namespace

void ParallelFor(std::size_t count, std::size_t chunkSize, int threads,
                 const std::function<void(std::size_t first, std::size_t last)>& body) {
    if (chunkSize == 0) chunkSize = 1;
    const std::size_t chunks = (count + chunkSize - 1) / chunkSize;
    if (threads <= 1 || chunks <= 1 || insideRegion || !ThePool().Run(count, chunkSize, chunks, threads, body))
        for (std::size_t c = 0; c < chunks; ++c) RunChunk(c, count, chunkSize, body);
}

}  // namespace vaskel::util
