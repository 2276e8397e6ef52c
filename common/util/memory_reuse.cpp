#include "util/memory_reuse.h"

#include <cstdlib>  // the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vaskel::inline util {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks up to 32 MiB from the heap (not a mapping of their own), and
    // the heap never trimmed: at most the peak stays with the process.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace vaskel::util
