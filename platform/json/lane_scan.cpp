#include "platform/json/lane_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo {

void CountLines(std::int64_t& line, std::int64_t& lineStart, bool& afterCR, std::int64_t& offset,
                const char16_t* from, const char16_t* to) {
    const char16_t* p = from;
    while (p < to) {
#if defined(__SSE2__)
        // Eight units at a time while there is no CR among them: tabs of indentation are
        // control characters too, so only an exact search for the breaks skips them.
        if (to - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\r'))) == 0) {
                const auto lf = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\n'))));
                if (lf != 0) {
                    // Each matching unit sets two mask bits; an LF right after a CR of the
                    // previous block ends the same line.
                    line += std::popcount(lf) / 2 - ((afterCR && (lf & 1u) != 0) ? 1 : 0);
                    lineStart = offset + std::bit_width(lf) / 2;
                }
                afterCR = false;
                p += 8;
                offset += 8;
                continue;
            }
        }
#endif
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
        ++p;
        ++offset;
    }
}

}  // namespace tarvo
