/*
 * Counts a member's values in an open-addressed table of hashes whose slots also index the kept
 * texts. Past kExactValues distinct values, new ones reach only the sketch, and the bit set spares
 * most of them a probe. top reads the counts back by first-met order and sorts them.
 */
#include "model/value_tally.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvo {

void ValueTally::add(std::uint64_t hash, std::u8string_view text) {
    // Zero marks an empty slot, so a hash of 0 is counted as 1.
    hash = hash == 0 ? 1 : hash;
    // A clear bit proves the value was never kept, so it only feeds the sketch; a set bit sends it
    // to the probe below.
    if (sketch_ && !mayBeKept(hash)) {
        sketch_->add(hash);
        return;
    }
    if (slots_.empty()) {
        slots_.resize(16);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot].hash != 0) {
        if (slots_[slot].hash == hash) {
            // The count lies above the 16 order bits, so adding 1 << 16 adds one to it.
            slots_[slot].countAndOrder += std::uint64_t{1} << kOrderBits;
            return;
        }
        slot = (slot + 1) & mask;
    }
    if (texts_.size() == kExactValues) {
        // Starts the sketch and the bit set from every kept hash, so the estimate counts them too.
        if (!sketch_) {
            sketch_ = std::make_unique<DistinctSketch>();
            keptBits_.assign(kKeptBits / 64, 0);
            for (const Slot& kept : slots_) {
                if (kept.hash != 0) {
                    sketch_->add(kept.hash);
                    keptBits_[keptBit(kept.hash) / 64] |= std::uint64_t{1}
                                                          << (keptBit(kept.hash) % 64);
                }
            }
        }
        sketch_->add(hash);
        return;
    }
    const bool cut = text.size() > kKeptBytes;
    if (cut) {
        std::size_t end = kKeptBytes;
        // Steps back over UTF-8 continuation bytes, 10xxxxxx, so the cut falls at a character's
        // start; text[end] exists since the text is longer than kKeptBytes.
        while (end > 0 && (text[end] & 0xC0) == 0x80) {
            --end;
        }
        text = text.substr(0, end);
    }
    slots_[slot] = {hash, (std::uint64_t{1} << kOrderBits) | texts_.size()};
    texts_.push_back({std::u8string(text), cut});
    // More than five eighths full grows the table: with 16 slots, the eleventh value gives 88 >
    // 80.
    if (texts_.size() * 8 > slots_.size() * 5) {
        grow();
    }
}

void ValueTally::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& kept : old) {
        if (kept.hash == 0) {
            continue;
        }
        std::size_t slot = kept.hash & mask;
        while (slots_[slot].hash != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = kept;
    }
}

std::uint64_t ValueTally::distinct() const {
    if (!sketch_) {
        return texts_.size();
    }
    // More than the values kept, whatever the estimate's error says.
    return std::max<std::uint64_t>(std::llround(sketch_->estimate()), kExactValues + 1);
}

std::vector<ValueTally::Count> ValueTally::top(std::size_t count) const {
    // Each value's count by the order it was first met in.
    std::vector<std::uint64_t> counts(texts_.size());
    for (const Slot& kept : slots_) {
        if (kept.hash != 0) {
            counts[kept.countAndOrder & ((std::uint64_t{1} << kOrderBits) - 1)] =
                kept.countAndOrder >> kOrderBits;
        }
    }
    std::vector<std::uint32_t> order(texts_.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t shown = std::min(count, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown),
                      order.end(), [&counts](std::uint32_t a, std::uint32_t b) {
                          if (counts[a] != counts[b]) {
                              return counts[a] > counts[b];
                          }
                          return a < b;
                      });
    std::vector<Count> top;
    for (std::size_t i = 0; i < shown; ++i) {
        const Text& kept = texts_[order[i]];
        top.push_back({kept.text, kept.cut, counts[order[i]]});
    }
    return top;
}

}  // namespace tarvo
