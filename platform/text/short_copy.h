#pragma once

#include <cstddef>
#include <cstring>

namespace tarvo {

// Copies `size` bytes from `from` to `to`, which do not overlap. Most texts the readers
// and the writer move are names and values of a few bytes: up to 64 they go in moves of a
// fixed size, the last overlapping the one before, which need no library call.
inline void copyShort(void* to, const void* from, std::size_t size) {
    constexpr std::size_t kLong = 64;
    auto* const d = static_cast<char*>(to);
    const auto* const s = static_cast<const char*>(from);
    if (size > 16) {
        if (size > kLong) {
            std::memcpy(d, s, size);
            return;
        }
        for (std::size_t i = 0; i + 16 < size; i += 16) {
            std::memcpy(d + i, s + i, 16);
        }
        std::memcpy(d + size - 16, s + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + size - 8, s + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + size - 4, s + size - 4, 4);
    } else if (size != 0) {
        // One to three bytes: the first, the middle and the last cover them all.
        d[0] = s[0];
        d[size / 2] = s[size / 2];
        d[size - 1] = s[size - 1];
    }
}

}  // namespace tarvo
