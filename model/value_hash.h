#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarvo {

// A 64-bit hash of `bytes` and `seed`, spread over all its bits: MurmurHash64A, eight bytes
// at a time, with a final mix. The summary of records tells values apart by it alone (two
// of 10,000 values collide with odds of about 1 in 10^11) and feeds it to DistinctSketch.
inline std::uint64_t valueHash(std::u8string_view bytes, std::uint64_t seed) {
    constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ULL;
    constexpr int kShift = 47;
    const char8_t* p = bytes.data();
    std::size_t size = bytes.size();
    std::uint64_t h = seed ^ (size * kMultiplier);
    for (; size >= 8; size -= 8, p += 8) {
        std::uint64_t k = 0;
        std::memcpy(&k, p, 8);
        k *= kMultiplier;
        k ^= k >> kShift;
        k *= kMultiplier;
        h ^= k;
        h *= kMultiplier;
    }
    if (size > 0) {
        std::uint64_t k = 0;
        std::memcpy(&k, p, size);
        h ^= k;
        h *= kMultiplier;
    }
    h ^= h >> kShift;
    h *= kMultiplier;
    h ^= h >> kShift;
    return h;
}

}  // namespace tarvo
