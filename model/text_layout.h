#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tarvo::text_layout {

// How a node's texts lie in the store's text arena: two lengths, then the texts, all in the
// units of the texts, bytes for a narrow node and 2-byte units otherwise. A length takes a
// few bits in each unit with the unit's top bit set when more follow: most lengths take one
// byte, which keeps a big document's store noticeably smaller.
inline constexpr std::uint64_t kMaxLength = 0x7FFFFFFF;

template <typename Unit>
constexpr std::uint32_t kMoreBit = std::uint32_t{1} << (8 * sizeof(Unit) - 1);

template <typename Unit>
std::uint64_t lengthUnits(std::uint64_t length) {
    constexpr std::uint32_t more = kMoreBit<Unit>;
    std::uint64_t units = 1;
    for (; length >= more; length /= more) {
        ++units;
    }
    return units;
}

template <typename Unit>
Unit* putLength(Unit* out, std::uint32_t length) {
    constexpr std::uint32_t more = kMoreBit<Unit>;
    for (; length >= more; length /= more) {
        *out++ = static_cast<Unit>(more | (length % more));
    }
    *out++ = static_cast<Unit>(length);
    return out;
}

template <typename Unit>
const Unit* getLength(const Unit* in, std::uint32_t& length) {
    constexpr std::uint32_t more = kMoreBit<Unit>;
    length = 0;
    for (std::uint32_t scale = 1;; scale *= more) {
        const std::uint32_t unit = *in++;
        length += unit % more * scale;
        if (unit < more) {
            return in;
        }
    }
}

inline bool fitsNarrow(std::u16string_view text) {
    char16_t any = 0;
    for (const char16_t c : text) {
        any |= c;
    }
    return any < 256;
}

// A value written otherwise than its text shows it, kept after the texts as what differs:
// how many of the text's first units it shares, and the rest of it. Numbers are mostly their
// shown text and a few more digits, so this takes a few units where the whole would take a
// dozen.
struct WrittenTail {
    std::uint32_t kept = 0;
    std::u16string_view rest;
};

template <typename Unit>
std::uint64_t tailUnits(const WrittenTail* tail) {
    if (tail == nullptr) {
        return 0;
    }
    return lengthUnits<Unit>(tail->kept) +
           lengthUnits<Unit>(static_cast<std::uint32_t>(tail->rest.size())) + tail->rest.size();
}

// The 2-byte arena units a block takes: its lengths (`length1` stands for the first text's
// length, or for a shared name's id in its place), texts and written tail, if any.
inline std::uint64_t blockUnits(std::uint32_t length1, std::u16string_view first,
                                std::u16string_view second, bool narrow,
                                const WrittenTail* tail = nullptr) {
    const auto length2 = static_cast<std::uint32_t>(second.size());
    const std::uint64_t units = first.size() + second.size();
    if (narrow) {
        return (lengthUnits<unsigned char>(length1) + lengthUnits<unsigned char>(length2) + units +
                tailUnits<unsigned char>(tail) + 1) /
               2;
    }
    return lengthUnits<char16_t>(length1) + lengthUnits<char16_t>(length2) + units +
           tailUnits<char16_t>(tail);
}

namespace detail {
template <typename Unit>
void writeBlockIn(Unit* out, std::uint32_t length1, std::u16string_view first,
                  std::u16string_view second, const WrittenTail* tail) {
    out = putLength(putLength(out, length1), static_cast<std::uint32_t>(second.size()));
    out = std::copy(first.begin(), first.end(), out);
    out = std::copy(second.begin(), second.end(), out);
    if (tail != nullptr) {
        out = putLength(putLength(out, tail->kept), static_cast<std::uint32_t>(tail->rest.size()));
        std::copy(tail->rest.begin(), tail->rest.end(), out);
    }
}
}  // namespace detail

// Writes a block at `out`, which has room for blockUnits.
inline void writeBlock(char16_t* out, std::uint32_t length1, std::u16string_view first,
                       std::u16string_view second, bool narrow, const WrittenTail* tail = nullptr) {
    if (narrow) {
        detail::writeBlockIn(reinterpret_cast<unsigned char*>(out), length1, first, second, tail);
    } else {
        detail::writeBlockIn(out, length1, first, second, tail);
    }
}

}  // namespace tarvo::text_layout
