#include "platform/json/lane_scan.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo {

void CountLines(std::int64_t& line, std::int64_t& lineStart, bool& afterCR, std::int64_t& offset,
                const char16_t* from, const char16_t* to) {
    const char16_t* p = from;
#if defined(__SSE2__)
    // Sixteen units at a time, their comparisons packed to one byte each and counted in the
    // byte lanes of a vector: a lane gains one for a CR, and for an LF unless a CR stands
    // just before it. Baseline x86-64 has no population count, so the lanes are summed
    // once per stretch instead.
    if (to - p >= 16) {
        const __m128i lfUnit = _mm_set1_epi16(u'\n');
        const __m128i crUnit = _mm_set1_epi16(u'\r');
        const __m128i zero = _mm_setzero_si128();
        // Lane 0 set when the unit before the next sixteen is a CR.
        __m128i crBefore = _mm_cvtsi32_si128(afterCR ? 0xFF : 0);
        const char16_t* lastBlock = nullptr;
        unsigned lastBreaks = 0;
        while (to - p >= 16) {
            // A lane grows by at most one a step, so it stays within its byte.
            const auto steps = std::min<std::ptrdiff_t>((to - p) / 16, 0xFF);
            const char16_t* const stretchEnd = p + 16 * steps;
            __m128i counts = zero;
            for (; p < stretchEnd; p += 16) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
                const __m128i lf =
                    _mm_packs_epi16(_mm_cmpeq_epi16(low, lfUnit), _mm_cmpeq_epi16(high, lfUnit));
                const __m128i cr =
                    _mm_packs_epi16(_mm_cmpeq_epi16(low, crUnit), _mm_cmpeq_epi16(high, crUnit));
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
            const __m128i sums = _mm_sad_epu8(counts, zero);
            line += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
        afterCR = _mm_cvtsi128_si32(crBefore) != 0;
        if (lastBlock != nullptr) {
            lineStart = offset + (lastBlock - from) + std::bit_width(lastBreaks);
        }
        offset += p - from;
    }
#endif
    for (; p < to; ++p, ++offset) {
        const char16_t c = *p;
        if (c == u'\n') {
            if (!afterCR) {
                ++line;
            }
            lineStart = offset + 1;
            afterCR = false;
        } else if (c == u'\r') {
            ++line;
            lineStart = offset + 1;
            afterCR = true;
        } else {
            afterCR = false;
        }
    }
}

}  // namespace tarvo
