#include "util/parallel_for.h"

#include <algorithm>
#include <exception>

namespace vaskel::inline util {

namespace {

void RunChunk(std::size_t c, std::size_t count, std::size_t chunkSize,
              const std::function<void(std::size_t, std::size_t)>& body) {
    const std::size_t first = c * chunkSize;
    body(first, std::min(count, first + chunkSize));
}

}  // namespace

void ParallelFor(std::size_t count, std::size_t chunkSize, int threads,
                 const std::function<void(std::size_t first, std::size_t last)>& body) {
    if (chunkSize == 0) chunkSize = 1;
    const std::size_t chunks = (count + chunkSize - 1) / chunkSize;
    if (threads <= 1 || chunks <= 1) {
        for (std::size_t c = 0; c < chunks; ++c) RunChunk(c, count, chunkSize, body);
        return;
    }
    // The first exception wins; the chunks after it still run, so that no
    // thread is left inside the region.
    std::exception_ptr error;
    // Always a team of the full size, even for fewer chunks: the runtime keeps
    // the threads of a team between regions only while its size stays.
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
#endif
    for (long long c = 0; c < static_cast<long long>(chunks); ++c) {
        try {
            RunChunk(std::size_t(c), count, chunkSize, body);
        } catch (...) {
#ifdef _OPENMP
#pragma omp critical(parallel_for_error)
#endif
            if (!error) error = std::current_exception();
        }
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace vaskel::util
