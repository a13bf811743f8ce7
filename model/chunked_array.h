#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace tarvo {

class ChunkSupply;

namespace detail {

// Memory for one chunk, in whole huge pages, backed as such where the system uses huge pages
// for all memory. The store does not ask for them: its chunks are faulted in on a thread of
// their own (ChunkSupply), and clearing huge pages costs the process far more system time
// than clearing small ones.
void* allocateChunk(std::size_t bytes);
struct ChunkDeleter {
    void operator()(void* chunk) const noexcept;
};
// A chunk made ready by `supply`, or null when none is.
void* takeChunk(ChunkSupply& supply);

}  // namespace detail

// A run of fixed chunks of 2 MiB of plain units, addressed by one index: what is stored
// never moves, as it would in a doubling vector at millions of nodes. A chunk holds as many
// units as fit, also when that is no power of two: a chunk is backed by a whole huge page,
// and a power-of-two count of 28-byte records would leave an eighth of it unused.
template <typename T>
class ChunkList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr std::size_t kChunkSize = (std::size_t{2} << 20) / sizeof(T);

    // Chunk slots, so far, for indices below this.
    std::size_t capacity() const { return chunks_.size() * kChunkSize; }

    // Adds room for `count` chunks in one block, so that indices from capacity() on up to
    // `count` chunks further are contiguous.
    void grow(std::size_t count) {
        if (count == 1 && !chunks_.empty() && supply_) {
            if (void* ready = detail::takeChunk(*supply_)) {
                chunks_.emplace_back(static_cast<T*>(ready));
                return;
            }
        }
        chunks_.emplace_back(
            static_cast<T*>(detail::allocateChunk(count * kChunkSize * sizeof(T))));
        for (std::size_t i = 1; i < count; ++i) {
            chunks_.emplace_back();
        }
    }

    // Takes `block`, memory of `count` chunks from allocateChunk, as the next `count` chunk
    // slots, contiguous as after grow(count).
    void adopt(std::unique_ptr<T, detail::ChunkDeleter> block, std::size_t count) {
        chunks_.push_back(std::move(block));
        for (std::size_t i = 1; i < count; ++i) {
            chunks_.emplace_back();
        }
    }

    // The unit at index `i`; a block of several chunks is reached from its start only,
    // where it is contiguous.
    T* at(std::size_t i) { return chunks_[i / kChunkSize].get() + i % kChunkSize; }
    const T* at(std::size_t i) const { return chunks_[i / kChunkSize].get() + i % kChunkSize; }

    void clear() {
        chunks_.clear();
        chunks_.shrink_to_fit();
    }

    // The chunks' addresses, null for the later slots of a block of several: they never
    // move, so a copy of them stays valid until clear().
    std::vector<const T*> chunkAddresses() const {
        std::vector<const T*> addresses;
        addresses.reserve(chunks_.size());
        for (const auto& chunk : chunks_) {
            addresses.push_back(chunk.get());
        }
        return addresses;
    }

    // Where single chunks after the first come from when it has them ready.
    void setSupply(ChunkSupply* supply) { supply_ = supply; }

private:
    std::vector<std::unique_ptr<T, detail::ChunkDeleter>> chunks_;
    ChunkSupply* supply_ = nullptr;
};

// Storage of plain records that grows a chunk at a time.
template <typename T>
class ChunkedArray {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& push_back(const T& value) {
        if (size_ == chunks_.capacity()) {
            chunks_.grow(1);
        }
        T& slot = (*this)[size_];
        slot = value;
        ++size_;
        return slot;
    }
    const ChunkList<T>& chunks() const { return chunks_; }
    void setSupply(ChunkSupply* supply) { chunks_.setSupply(supply); }
    T& operator[](std::size_t i) { return *chunks_.at(i); }
    const T& operator[](std::size_t i) const { return *chunks_.at(i); }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }

private:
    ChunkList<T> chunks_;
    std::size_t size_ = 0;
};

}  // namespace tarvo
