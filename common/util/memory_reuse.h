// How the programs take their memory from the system. Cannot fail: where the
// C library offers no such setting, nothing changes.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vaskel::inline util {

// An allocator whose elements begin uninitialised (default-initialised: for
// numbers, no value) where a vector would zero them: a large array that the
// threads fill then gets its pages mapped by the threads that first write
// them, not cleared on one thread before. Only for arrays whose every element
// is written before it is read.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UninitialisedVector = std::vector<T, UninitialisedAllocator<T>>;

// Keeps freed memory, large blocks included, in the process for the next
// allocation instead of handing it back to the system: the passes allocate and
// free matrices of the same sizes again and again, and every page handed back
// would be a page fault (and a page cleared) the next time. Call once, first
// thing in main.
void KeepFreedMemory();

}  // namespace vaskel::util
