#include "platform/text/utf8.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/utf16.h"

namespace tarvo {

void appendUtf8(std::string& out, std::u16string_view text) {
    const std::size_t start = out.size();
    out.resize(start + maxUtf8Size(text.size()));
    char* const end = writeUtf8(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// No unit takes more than three bytes; a pair takes four for its two units.
char* writeUtf8(char* write, std::u16string_view text) {
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    while (next < end) {
#if defined(__SSE2__)
        // ASCII 16 units at a time: the packed bytes are stored whole, and only the ASCII
        // prefix counts; the rest is overwritten.
        const __m128i nonAsciiBits = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - next >= 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(write), _mm_packus_epi16(low, high));
            // Two mask bits per unit, set where the unit is ASCII.
            const auto ascii =
                static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(low, nonAsciiBits), zero))) |
                (static_cast<std::uint32_t>(
                     _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(high, nonAsciiBits), zero)))
                 << 16);
            if (ascii != 0xFFFFFFFF) {
                const int count = std::countr_one(ascii) / 2;
                next += count;
                write += count;
                break;
            }
            next += 16;
            write += 16;
        }
        if (next == end) {
            break;
        }
#endif
        const char16_t unit = *next++;
        if (unit < 0x80) {
            *write++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *write++ = static_cast<char>(0xC0 | (unit >> 6));
            *write++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit) && next < end && isLowSurrogate(*next)) {
            const char32_t code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (*next++ - 0xDC00);
            *write++ = static_cast<char>(0xF0 | (code >> 18));
            *write++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *write++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *write++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            const char16_t character =
                isHighSurrogate(unit) || isLowSurrogate(unit) ? char16_t{0xFFFD} : unit;
            *write++ = static_cast<char>(0xE0 | (character >> 12));
            *write++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            *write++ = static_cast<char>(0x80 | (character & 0x3F));
        }
    }
    return write;
}

// One pass without branches, which the compiler can turn into vector code. It still reads
// the whole text, which is not free on a long one.
std::size_t utf8Size(std::u16string_view text) {
    std::size_t bytes = 0;
    for (const char16_t unit : text) {
        const bool surrogate = (unit & 0xF800u) == 0xD800u;
        bytes += 1u + (unit >= 0x80u) + ((unit >= 0x800u) & !surrogate);
    }
    return bytes;
}

}  // namespace tarvo
