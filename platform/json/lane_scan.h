#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/json/line_count.h"

// Scanning UTF-16 text, or UTF-8 bytes, several units at a time, for the reader's hot loops.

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

// The first unit in [p, end) that is `quote` or a backslash, or end: where a run of a
// string's plain characters stops.
inline const char16_t* FindQuoteOrEscape(const char16_t* p, const char16_t* end, char16_t quote) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi16(static_cast<short>(quote));
    const __m128i backslashes = _mm_set1_epi16(u'\\');
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(units, quotes), _mm_cmpeq_epi16(units, backslashes))));
        if (found != 0) {
            return p + std::countr_zero(found) / 2;
        }
        p += 8;
    }
#endif
    while (end - p >= 4) {
        const std::uint64_t lanes = LoadLanes(p);
        const std::uint64_t found = AnyLaneEquals(lanes, quote) | AnyLaneEquals(lanes, u'\\');
        if (found != 0) {
            // The lowest flag is always a true one; on a little-endian machine that is the
            // first of the four units.
            if constexpr (std::endian::native == std::endian::little) {
                return p + std::countr_zero(found) / 16;
            }
            break;
        }
        p += 4;
    }
    while (p < end && *p != quote && *p != u'\\') {
        ++p;
    }
    return p;
}

#if defined(__SSE2__)
// The next sixteen bytes, a bit each, set for the bytes of the units that are ASCII blanks
// (space, tab, line breaks, vertical tab, form feed).
inline unsigned BlankBytes(const char16_t* p) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u' ')),
                                       _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x08)),
                                                     _mm_cmplt_epi16(units, _mm_set1_epi16(0x0E))));
    return static_cast<unsigned>(_mm_movemask_epi8(blank));
}

inline unsigned BlankBytes(const char8_t* p) {
    // Signed, the bytes of characters beyond ASCII are negative and never match.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                       _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x08)),
                                                     _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x0E))));
    return static_cast<unsigned>(_mm_movemask_epi8(blank));
}
#endif

// The first byte in [p, end) that is `quote` or a backslash, or end.
inline const char8_t* FindQuoteOrEscape(const char8_t* p, const char8_t* end, char8_t quote) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8(static_cast<char>(quote));
    const __m128i backslashes = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, backslashes))));
        if (found != 0) {
            return p + std::countr_zero(found);
        }
        p += 16;
    }
#endif
    while (p < end && *p != quote && *p != u8'\\') {
        ++p;
    }
    return p;
}

// Moves `lines` over the characters [from, to), UTF-16 units or UTF-8 bytes: counts CR,
// LF and CR LF as one break each, and the column in UTF-16 units whatever the text's form.
void CountLines(TLineCount& lines, const char16_t* from, const char16_t* to);
void CountLines(TLineCount& lines, const char8_t* from, const char8_t* to);

// The UTF-16 units the text [from, to) is, or decodes to from UTF-8.
inline std::int64_t Utf16Length(const char16_t* from, const char16_t* to) {
    return to - from;
}
std::int64_t Utf16Length(const char8_t* from, const char8_t* to);

}  // namespace tarvo
