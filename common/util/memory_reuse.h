// How the programs take their memory from the system. Cannot fail: where the
// C library offers no such setting, nothing changes.
#pragma once

namespace vaskel::inline util {

// Keeps freed memory, large blocks included, in the process for the next
// allocation instead of handing it back to the system: the passes allocate and
// free matrices of the same sizes again and again, and every page handed back
// would be a page fault (and a page cleared) the next time. Call once, first
// thing in main.
void KeepFreedMemory();

}  // namespace vaskel::util
