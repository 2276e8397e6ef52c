#include "util/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#if defined(__unix__)
#include <pthread.h>
#endif
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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

// Sleeps while value holds seen (or returns at once when it no longer does),
// and wakes every sleeper on value. On Linux straight to the kernel: the
// library's waiting yields the processor in between, which on a busy machine
// hands it to other programs for whole time slices.
void Sleep(std::atomic<std::uint32_t>& value, std::uint32_t seen) {
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&value), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
#else
    value.wait(seen, std::memory_order_seq_cst);
#endif
}

void WakeAll(std::atomic<std::uint32_t>& value) {
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&value), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
#else
    value.notify_all();
#endif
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
//
// A region opens with the number of helpers it may take; a helper joins it
// only while it is open, takes chunks until none is left, and leaves. The
// caller takes chunks too, then closes the region and waits only for the
// helpers that joined: a helper the system has not yet given a processor to
// (the rule on a busy machine) holds nothing up.
class Pool {
public:
    // Runs the region on the caller and up to threads - 1 helpers; false if
    // another caller holds the pool.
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
        state_.store(helpers << HELPER_SHIFT, std::memory_order_release);  // open, none joined
        sequence_ += 1;
        region_.store(sequence_, std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_seq_cst) > 0) WakeAll(region_);

        insideRegion = true;
        TakeChunks();
        insideRegion = false;
        // Closed: no helper joins from here on; those in it finish their chunks.
        std::uint32_t s = state_.fetch_or(CLOSED, std::memory_order_acq_rel) | CLOSED;
        for (int i = 0; (s & JOINED_MASK) != 0; ++i) {
            if (i < SPIN) {
                Pause();
            } else {
                callerAsleep_.store(1, std::memory_order_seq_cst);
                if ((state_.load(std::memory_order_seq_cst) & JOINED_MASK) != 0) Sleep(state_, s);
                callerAsleep_.store(0, std::memory_order_relaxed);
            }
            s = state_.load(std::memory_order_acquire);
        }
        body_ = nullptr;
        if (error_) std::rethrow_exception(error_);
        return true;
    }

private:
    // state_: the closed flag, the region's helper count, the helpers in it.
    static constexpr std::uint32_t CLOSED = 1u << 31;
    static constexpr unsigned HELPER_SHIFT = 20;
    static constexpr std::uint32_t HELPER_MASK = (1u << 10) - 1;
    static constexpr std::uint32_t JOINED_MASK = (1u << HELPER_SHIFT) - 1;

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

    // Joins the open region if it has room for helper index; false if not.
    bool Join(unsigned index) {
        std::uint32_t s = state_.load(std::memory_order_acquire);
        while (!(s & CLOSED) && index < ((s >> HELPER_SHIFT) & HELPER_MASK))
            if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                return true;
        return false;
    }

    void Leave() {
        const std::uint32_t s = state_.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if ((s & CLOSED) && (s & JOINED_MASK) == 0 && callerAsleep_.load(std::memory_order_seq_cst))
            WakeAll(state_);
    }

    // The next region's number once it differs from seen: polls, then sleeps.
    std::uint32_t AwaitRegion(std::uint32_t seen) {
        for (int i = 0; i < SPIN; ++i) {
            const std::uint32_t now = region_.load(std::memory_order_acquire);
            if (now != seen) return now;
            Pause();
        }
        for (;;) {
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            if (region_.load(std::memory_order_seq_cst) == seen) Sleep(region_, seen);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
            const std::uint32_t now = region_.load(std::memory_order_acquire);
            if (now != seen) return now;
        }
    }

    [[noreturn]] void Work(unsigned index) {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "vaskel-worker");  // as top and profilers show it
#endif
        insideRegion = true;
        std::uint32_t seen = 0;
        for (;;) {
            seen = AwaitRegion(seen);
            if (!Join(index)) continue;
            TakeChunks();
            Leave();
        }
    }

    std::mutex busy_;
    unsigned started_ = 0;  // helper threads, numbered from 0
    // The region on hand, written by its caller before it opens the region.
    const std::function<void(std::size_t, std::size_t)>* body_ = nullptr;
    std::size_t count_ = 0, chunkSize_ = 1, chunks_ = 0;
    std::uint32_t sequence_ = 0;
    std::exception_ptr error_;
    std::mutex errorGuard_;
    // Each on its own cache line: the chunk counter is hit by every thread.
    alignas(64) std::atomic<std::size_t> next_{0};
    alignas(64) std::atomic<std::uint32_t> region_{0};  // the latest region's number
    std::atomic<int> sleepers_{0};                       // helpers asleep on region_
    alignas(64) std::atomic<std::uint32_t> state_{CLOSED};
    std::atomic<int> callerAsleep_{0};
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
