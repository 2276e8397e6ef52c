// Work over an index range shared by a number of threads. The range is cut
// into chunks whose bounds depend only on the range and the chunk size, never
// on the thread count, so a body that writes the results of index i into slot
// i gives the same output on any number of threads.
#pragma once

#include <cstddef>
#include <functional>

namespace vaskel::inline util {

// Calls body(first, last) once for every chunk [c x chunkSize, (c + 1) x
// chunkSize) of [0, count), the last chunk cut at count, on up to threads
// threads (the caller's included). One thread, or a single chunk, runs the
// chunks in ascending order on the calling thread; with more, each thread
// takes the next chunk not yet taken, so the chunks start in ascending order.
// An exception thrown by the body reaches the caller: at once on one thread,
// else once the other chunks have run. chunkSize 0 counts as 1.
void ParallelFor(std::size_t count, std::size_t chunkSize, int threads,
                 const std::function<void(std::size_t first, std::size_t last)>& body);

}  // namespace vaskel::util
