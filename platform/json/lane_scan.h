#pragma once

#include <cstdint>
#include <cstring>

// Scanning UTF-16 text several units at a time, for the reader's hot loops.

namespace tarvo {

// Four UTF-16 units at a time: a lane test over one 64-bit word.
inline constexpr std::uint64_t kLaneOnes = 0x0001000100010001;
inline constexpr std::uint64_t kLaneHighs = 0x8000800080008000;

inline std::uint64_t LoadLanes(const char16_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Nonzero when some lane of v is below n (n at most 0x8000).
inline std::uint64_t AnyLaneBelow(std::uint64_t v, std::uint16_t n) {
    return (v - kLaneOnes * n) & ~v & kLaneHighs;
}

// Nonzero when some lane of v equals c.
inline std::uint64_t AnyLaneEquals(std::uint64_t v, char16_t c) {
    return AnyLaneBelow(v ^ (kLaneOnes * c), 1);
}

// Moves line bookkeeping at `offset` over the characters [from, to): counts CR, LF and
// CR LF as one break each and notes where the last line starts.
void CountLines(std::int64_t& line, std::int64_t& lineStart, bool& afterCR, std::int64_t& offset,
                const char16_t* from, const char16_t* to);

}  // namespace tarvo
