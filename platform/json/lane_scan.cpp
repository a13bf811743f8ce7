#include "platform/json/lane_scan.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo {

namespace {

#if defined(__SSE2__)
// The sixteen units at p compared with `c`, packed to one byte lane each.
__m128i SixteenEqual(const char16_t* p, char16_t c) {
    const __m128i unit = _mm_set1_epi16(static_cast<short>(c));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    return _mm_packs_epi16(_mm_cmpeq_epi16(low, unit), _mm_cmpeq_epi16(high, unit));
}

__m128i SixteenEqual(const char8_t* p, char8_t c) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                          _mm_set1_epi8(static_cast<char>(c)));
}

// The sum of the byte lanes of `counts`.
std::int64_t SumLanes(__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}
#endif

#if defined(__SSE2__)
// Counts the breaks in [p, end), whole blocks of sixteen units and at most 255 of them,
// where some are CRs: a byte lane gains one for a CR, and for an LF unless a CR stands
// just before it.
template <typename Unit>
void CountBreaksBesideCRs(TLineCount& lines, const Unit* p, const Unit* end) {
    // Lane 0 set when the unit before the next sixteen is a CR.
    __m128i crBefore = _mm_cvtsi32_si128(lines.afterCR ? 0xFF : 0);
    __m128i counts = _mm_setzero_si128();
    for (; p < end; p += 16) {
        const __m128i lf = SixteenEqual(p, Unit{'\n'});
        const __m128i cr = SixteenEqual(p, Unit{'\r'});
        const __m128i crFirst = _mm_or_si128(_mm_slli_si128(cr, 1), crBefore);
        // All-ones lanes are -1: subtracting them counts.
        counts = _mm_sub_epi8(counts, _mm_or_si128(cr, _mm_andnot_si128(crFirst, lf)));
        crBefore = _mm_srli_si128(cr, 15);
    }
    lines.line += SumLanes(counts);
    lines.afterCR = _mm_cvtsi128_si32(crBefore) != 0;
}
#endif

// The last CR or LF in [from, to), or null.
template <typename Unit>
const Unit* FindLastBreak(const Unit* from, const Unit* to) {
    const Unit* p = to;
#if defined(__SSE2__)
    while (p - from >= 16) {
        p -= 16;
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(SixteenEqual(p, Unit{'\n'}), SixteenEqual(p, Unit{'\r'}))));
        if (found != 0) {
            return p + std::bit_width(found) - 1;
        }
    }
#endif
    while (p != from) {
        --p;
        if (*p == '\n' || *p == '\r') {
            return p;
        }
    }
    return nullptr;
}

template <typename Unit>
void CountLinesIn(TLineCount& lines, const Unit* from, const Unit* to) {
    const Unit* p = from;
#if defined(__SSE2__)
    // Most texts hold no CR: their LFs are counted sixteen units at a time in the byte lanes
    // of a vector, summed once per stretch, as baseline x86-64 has no population count. A
    // stretch holding a CR is counted again the longer way.
    while (to - p >= 16) {
        // A lane grows by at most one a step, so it stays within its byte.
        const auto steps = std::min<std::ptrdiff_t>((to - p) / 16, 0xFF);
        const Unit* const stretch = p;
        const Unit* const stretchEnd = p + 16 * steps;
        __m128i lfs = _mm_setzero_si128();
        __m128i crs = _mm_setzero_si128();
        for (; p < stretchEnd; p += 16) {
            lfs = _mm_sub_epi8(lfs, SixteenEqual(p, Unit{'\n'}));
            crs = _mm_or_si128(crs, SixteenEqual(p, Unit{'\r'}));
        }
        if (_mm_movemask_epi8(crs) != 0) {
            CountBreaksBesideCRs(lines, stretch, stretchEnd);
        } else {
            // An LF right after a CR ends the same line.
            lines.line += SumLanes(lfs) - (lines.afterCR && *stretch == '\n' ? 1 : 0);
            lines.afterCR = false;
        }
    }
#endif
    for (; p < to; ++p) {
        const Unit c = *p;
        if (c == '\n') {
            if (!lines.afterCR) {
                ++lines.line;
            }
            lines.afterCR = false;
        } else if (c == '\r') {
            ++lines.line;
            lines.afterCR = true;
        } else {
            lines.afterCR = false;
        }
    }
    const Unit* const lastBreak = FindLastBreak(from, to);
    lines.column = lastBreak != nullptr ? Utf16Length(lastBreak + 1, to)
                                        : lines.column + Utf16Length(from, to);
}

}  // namespace

// Every byte but a continuation byte starts a character, of one UTF-16 unit, or of two
// when its lead byte is F0 or above.
std::int64_t Utf16Length(const char8_t* from, const char8_t* to) {
    std::int64_t length = to - from;
    const char8_t* p = from;
#if defined(__SSE2__)
    // Signed, continuation bytes 80-BF lie below -64 and lead bytes F0-F7 from -16 to -9.
    const __m128i continuationEnd = _mm_set1_epi8(-64);
    const __m128i longLeadStart = _mm_set1_epi8(-17);
    const __m128i zero = _mm_setzero_si128();
    while (to - p >= 16) {
        const auto steps = std::min<std::ptrdiff_t>((to - p) / 16, 0xFF);
        const char8_t* const stretchEnd = p + 16 * steps;
        __m128i fewer = zero;
        __m128i more = zero;
        for (; p < stretchEnd; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            fewer = _mm_sub_epi8(fewer, _mm_cmplt_epi8(bytes, continuationEnd));
            more = _mm_sub_epi8(more, _mm_and_si128(_mm_cmpgt_epi8(bytes, longLeadStart),
                                                    _mm_cmplt_epi8(bytes, zero)));
        }
        length += SumLanes(more) - SumLanes(fewer);
    }
#endif
    for (; p < to; ++p) {
        if ((*p & 0xC0) == 0x80) {
            --length;
        } else if (*p >= 0xF0) {
            ++length;
        }
    }
    return length;
}

void CountLines(TLineCount& lines, const char16_t* from, const char16_t* to) {
    CountLinesIn(lines, from, to);
}

void CountLines(TLineCount& lines, const char8_t* from, const char8_t* to) {
    CountLinesIn(lines, from, to);
}

}  // namespace tarvo
