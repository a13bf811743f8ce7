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

template <typename Unit>
void CountLinesIn(TLineCount& lines, const Unit* from, const Unit* to) {
    const Unit* p = from;
    // Just after the last break met, if one was.
    const Unit* lineStart = nullptr;
#if defined(__SSE2__)
    // Sixteen units at a time, their comparisons one byte each, counted in the byte lanes
    // of a vector: a lane gains one for a CR, and for an LF unless a CR stands just before
    // it. Baseline x86-64 has no population count, so the lanes are summed once per
    // stretch instead.
    if (to - p >= 16) {
        // Lane 0 set when the unit before the next sixteen is a CR.
        __m128i crBefore = _mm_cvtsi32_si128(lines.afterCR ? 0xFF : 0);
        const Unit* lastBlock = nullptr;
        unsigned lastBreaks = 0;
        while (to - p >= 16) {
            // A lane grows by at most one a step, so it stays within its byte.
            const auto steps = std::min<std::ptrdiff_t>((to - p) / 16, 0xFF);
            const Unit* const stretchEnd = p + 16 * steps;
            __m128i counts = _mm_setzero_si128();
            for (; p < stretchEnd; p += 16) {
                const __m128i lf = SixteenEqual(p, Unit{'\n'});
                const __m128i cr = SixteenEqual(p, Unit{'\r'});
                const __m128i crFirst = _mm_or_si128(_mm_slli_si128(cr, 1), crBefore);
                // All-ones lanes are -1: subtracting them counts.
                counts = _mm_sub_epi8(counts, _mm_or_si128(cr, _mm_andnot_si128(crFirst, lf)));
                crBefore = _mm_srli_si128(cr, 15);
                // Where the last break lies is noted without a branch, which would guess
                // wrong at every line of an indented text.
                const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lf, cr)));
                lastBreaks = breaks != 0 ? breaks : lastBreaks;
                lastBlock = breaks != 0 ? p : lastBlock;
            }
            lines.line += SumLanes(counts);
        }
        lines.afterCR = _mm_cvtsi128_si32(crBefore) != 0;
        if (lastBlock != nullptr) {
            lineStart = lastBlock + std::bit_width(lastBreaks);
        }
    }
#endif
    for (; p < to; ++p) {
        const Unit c = *p;
        if (c == '\n') {
            if (!lines.afterCR) {
                ++lines.line;
            }
            lineStart = p + 1;
            lines.afterCR = false;
        } else if (c == '\r') {
            ++lines.line;
            lineStart = p + 1;
            lines.afterCR = true;
        } else {
            lines.afterCR = false;
        }
    }
    lines.column =
        lineStart != nullptr ? Utf16Length(lineStart, to) : lines.column + Utf16Length(from, to);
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
