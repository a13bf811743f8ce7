/*
 * Hands ready chunks across threads through a small stock guarded by one mutex. take pops one and
 * wakes the stocking thread, which refills up to kStock; clear empties the stock until the next
 * take asks again.
 */
#include "model/chunk_supply.h"

#include "platform/huge_pages.h"

namespace tarvo {

void* detail::takeChunk(ChunkSupply& supply) {
    return supply.take().release();
}

ChunkSupply::Chunk ChunkSupply::take() {
    Chunk chunk;
    {
        std::lock_guard lock(mutex_);
        asked_ = true;
        if (!stock_.empty()) {
            chunk = std::move(stock_.back());
            stock_.pop_back();
        }
    }
    // Notified after the lock is released, so the woken thread can take the mutex at once.
    wanted_.notify_one();
    return chunk;
}

void ChunkSupply::keepStocked(std::stop_token stop) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!wanted_.wait(lock, stop, [&] { return asked_ && stock_.size() < kStock; })) {
                return;
            }
        }
        topUp();
    }
}

void ChunkSupply::topUp() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!asked_ || stock_.size() >= kStock) {
                return;
            }
        }
        // Allocating and faulting in happen outside the lock, so take is never held up by them.
        Chunk chunk(static_cast<std::byte*>(detail::allocateChunk(kChunkBytes)));
        if (!populatePages(chunk.get(), kChunkBytes)) {
            // A write to each small page faults the whole chunk in, as huge pages or small.
            volatile std::byte* bytes = chunk.get();
            for (std::size_t at = 0; at < kChunkBytes; at += 4096) {
                bytes[at] = std::byte{0};
            }
        }
        std::lock_guard lock(mutex_);
        stock_.push_back(std::move(chunk));
    }
}

void ChunkSupply::clear() {
    // Declared before the lock, so the chunks are freed after the lock is released.
    std::vector<Chunk> freed;
    std::lock_guard lock(mutex_);
    freed.swap(stock_);
    asked_ = false;
}

std::size_t ChunkSupply::stocked() {
    std::lock_guard lock(mutex_);
    return stock_.size();
}

}  // namespace tarvo
