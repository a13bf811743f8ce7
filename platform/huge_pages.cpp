/*
 * Thin wrappers over madvise: one asks for huge pages on the whole huge pages inside a range, the
 * other asks the kernel to prefault a range where MADV_POPULATE_WRITE is defined.
 */
#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tarvo {

void adviseHugePages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down: 5 MiB from the 1 MiB mark gives 2 MiB to 6 MiB, two
    // huge pages.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (first < last) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

bool populatePages(void* data, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    return madvise(data, bytes, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

}  // namespace tarvo
