#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "model/chunked_array.h"

namespace tarvo {

// Chunks of a node store's arrays made ready on a thread of their own while a walk runs,
// their pages faulted in, for the store to take on the UI thread: the kernel is slow to
// fault a fresh chunk in, so a batch whose nodes began a chunk would overrun the UI
// thread's time slice, and on a big document the faults would take much of that thread's
// time. On a thread apart from the walk's worker they take the time either thread leaves.
// Only a store that took a chunk beyond its first ones asks for them, so a small document
// costs nothing.
class ChunkSupply {
public:
    using Chunk = std::unique_ptr<std::byte, detail::ChunkDeleter>;

    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    static constexpr std::size_t kStock = 2;

    // A ready chunk of kChunkBytes, or null when none is ready: the store then makes its
    // own. Asks for chunks from now on.
    Chunk take();
    // Makes chunks ready until kStock are, once they were asked for.
    void topUp();
    // Tops up whenever chunks are asked for and fewer than kStock are ready, until `stop`.
    void keepStocked(std::stop_token stop);
    // Frees the chunks in stock and asks for none until the next take.
    void clear();

    // How many chunks are ready.
    std::size_t stocked();

private:
    std::mutex mutex_;
    std::condition_variable_any wanted_;
    std::vector<Chunk> stock_;
    bool asked_ = false;
};

}  // namespace tarvo
