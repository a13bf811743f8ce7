#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/distinct_sketch.h"

namespace tarvo {

// The values one member of the records takes and how often each comes, told apart by their
// hashes. The first kExactValues distinct values are kept with their counts, so up to there
// the distinct count is exact; beyond, a DistinctSketch estimates it, and only the values
// already kept go on being counted: their counts stay exact, but a value first met later can
// never be among the most common. The memory stays bounded whatever the records hold.
class ValueTally {
public:
    static constexpr std::size_t kExactValues = 10'000;
    // A kept value's text is cut to this many bytes, at a character's start.
    static constexpr std::size_t kKeptBytes = 200;

    struct Count {
        std::u8string text;
        bool cut = false;  // the text was longer than kKeptBytes
        std::uint64_t count = 0;
    };

    void add(std::uint64_t hash, std::u8string_view text);

    std::uint64_t distinct() const;
    // The distinct count is the sketch's estimate.
    bool estimated() const { return sketch_ != nullptr; }
    // The `count` most common values, most common first; among equals, the first met first.
    std::vector<Count> top(std::size_t count) const;

private:
    // A value met, in a table by its hash: its count, and the order it was first met in,
    // which indexes texts_. Kept in one 16-byte slot, so a probe reads one place; a hash of
    // 0 marks an empty slot.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t countAndOrder = 0;
    };
    static constexpr int kOrderBits = 16;
    static_assert(kExactValues < (std::size_t{1} << kOrderBits));
    struct Text {
        std::u8string text;
        bool cut;
    };
    void grow();

    // Beyond kExactValues most values of a member are new ones, which the table cannot
    // take: a bit per value kept, in 16 KiB, tells most of them apart without a probe of the
    // table, which then no longer fits the processor's nearer caches.
    static constexpr int kKeptBitsShift = 20;
    static constexpr std::size_t kKeptBits = std::size_t{1} << 17;
    static std::size_t keptBit(std::uint64_t hash) { return (hash >> kKeptBitsShift) % kKeptBits; }
    bool mayBeKept(std::uint64_t hash) const {
        const std::size_t bit = keptBit(hash);
        return (keptBits_[bit / 64] >> (bit % 64)) & 1;
    }

    // Open addressing, a power of two in size, at most five eighths full.
    std::vector<Slot> slots_;
    std::vector<std::uint64_t> keptBits_;  // once over kExactValues
    std::vector<Text> texts_;              // in the order first met
    std::unique_ptr<DistinctSketch> sketch_;
};

}  // namespace tarvo
