/*
 * Allocates and frees chunk memory aligned to huge pages.
 */
#include "model/chunked_array.h"

#include <cstdlib>
#include <new>

#include "platform/huge_pages.h"

namespace tarvo {

void* detail::allocateChunk(std::size_t bytes) {
    // The size is rounded up to whole huge pages, because aligned_alloc needs a size that is a
    // multiple of its alignment.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* chunk = std::aligned_alloc(kHugePage, rounded);
    if (!chunk) {
        throw std::bad_alloc();
    }
    return chunk;
}

void detail::ChunkDeleter::operator()(void* chunk) const noexcept {
    std::free(chunk);
}

}  // namespace tarvo
