#include "platform/text/text_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "platform/exception.h"
#include "platform/text/utf8_skip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo {

namespace {

// What a UTF-8 lead byte starts: the sequence's length (0 for a byte that cannot start
// one) and the range its second byte must lie in, which rules out overlong forms,
// encoded surrogates and code points beyond U+10FFFF.
struct LeadByte {
    std::uint8_t length;
    std::uint8_t secondLow;
    std::uint8_t secondHigh;
};

constexpr std::array<LeadByte, 256> kLeadBytes = [] {
    std::array<LeadByte, 256> table{};
    for (int b = 0; b < 0x80; ++b) {
        table[b] = {1, 0, 0};
    }
    for (int b = 0xC2; b <= 0xDF; ++b) {
        table[b] = {2, 0x80, 0xBF};
    }
    for (int b = 0xE1; b <= 0xEF; ++b) {
        table[b] = {3, 0x80, 0xBF};
    }
    table[0xE0] = {3, 0xA0, 0xBF};
    table[0xED] = {3, 0x80, 0x9F};
    table[0xF0] = {4, 0x90, 0xBF};
    for (int b = 0xF1; b <= 0xF3; ++b) {
        table[b] = {4, 0x80, 0xBF};
    }
    table[0xF4] = {4, 0x80, 0x8F};
    return table;
}();

// `offset`: where the character that does not decode starts in the input.
[[noreturn]] void raiseNoMapping(std::uint64_t offset) {
    throw EEncodingError(kNoMappingMessage, offset);
}

// Whether `byte` may stand at `index` (1 or more) in a sequence started by `lead`.
inline bool isFollower(const LeadByte& lead, std::size_t index, unsigned char byte) {
    return index == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : (byte & 0xC0) == 0x80;
}

// Writes the character of a complete, checked multi-byte sequence.
inline char16_t* writeCharacter(const unsigned char* s, std::size_t length, char16_t* out) {
    if (length == 2) {
        *out = static_cast<char16_t>(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
        return out + 1;
    }
    if (length == 3) {
        *out = static_cast<char16_t>(((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
        return out + 1;
    }
    const char32_t code = (char32_t{s[0] & 0x07u} << 18) | (char32_t{s[1] & 0x3Fu} << 12) |
                          (char32_t{s[2] & 0x3Fu} << 6) | (s[3] & 0x3Fu);
    const char32_t offset = code - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return out + 2;
}

// Copies `count` UTF-16 units from bytes in the other byte order than this machine's.
char16_t* copySwapped(const unsigned char* bytes, std::size_t count, char16_t* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8)));
    }
#endif
    for (; i < count; ++i) {
        std::uint16_t unit;
        std::memcpy(&unit, bytes + 2 * i, 2);
        out[i] = static_cast<char16_t>((unit << 8) | (unit >> 8));
    }
    return out + count;
}

}  // namespace

char16_t* TextDecoder::decode(std::string_view bytes, char16_t* out) {
    return feed<true>(bytes, out);
}

void TextDecoder::check(std::string_view bytes) {
    feed<false>(bytes, nullptr);
}

template <bool kWrite>
char16_t* TextDecoder::feed(std::string_view bytes, char16_t* out) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* next = begin;
    const auto* const end = next + bytes.size();
    const std::uint64_t offset = fed_;
    fed_ += bytes.size();
    if (encoding_ == Encoding::Undecided) {
        while (encoding_ == Encoding::Undecided && next < end) {
            held_[heldSize_++] = *next++;
            chooseEncoding();
        }
        if (encoding_ == Encoding::Undecided) {
            return out;
        }
        // The bytes looked at after the mark, if any, begin the text; they came just before
        // `next`.
        unsigned char start[kMaxHeld];
        const std::size_t count = heldSize_;
        std::memcpy(start, held_, count);
        heldSize_ = 0;
        out = decodeAs<kWrite>(start, start + count,
                               offset + static_cast<std::uint64_t>(next - begin) - count, out);
    }
    return decodeAs<kWrite>(next, end, offset + static_cast<std::uint64_t>(next - begin), out);
}

void TextDecoder::decode(std::string_view bytes, std::u16string& out) {
    const std::size_t start = out.size();
    out.resize(start + maxUnits(bytes.size()));
    try {
        const char16_t* const end = decode(bytes, out.data() + start);
        out.resize(static_cast<std::size_t>(end - out.data()));
    } catch (const EEncodingError&) {
        out.resize(start);
        throw;
    }
}

void TextDecoder::finish() const {
    if (endsInsideCharacter()) {
        raiseNoMapping(fed_ - heldSize_);
    }
}

void TextDecoder::chooseEncoding() {
    const unsigned char first = held_[0];
    if (first == 0xEF) {
        if (heldSize_ >= 2 && held_[1] != 0xBB) {
            encoding_ = Encoding::Utf8;
        } else if (heldSize_ == 3) {
            encoding_ = Encoding::Utf8;
            if (held_[2] == 0xBF) {
                heldSize_ = 0;
            }
        }
    } else if (first == 0xFF || first == 0xFE) {
        if (heldSize_ == 2) {
            if (first == 0xFF && held_[1] == 0xFE) {
                encoding_ = Encoding::Utf16LittleEndian;
                heldSize_ = 0;
            } else if (first == 0xFE && held_[1] == 0xFF) {
                encoding_ = Encoding::Utf16BigEndian;
                heldSize_ = 0;
            } else {
                encoding_ = Encoding::Utf8;
            }
        }
    } else {
        encoding_ = Encoding::Utf8;
    }
}

template <bool kWrite>
char16_t* TextDecoder::decodeAs(const unsigned char* bytes, const unsigned char* end,
                                std::uint64_t offset, char16_t* out) {
    rangeStart_ = bytes;
    rangeOffset_ = offset;
    return encoding_ == Encoding::Utf8 ? decodeUtf8<kWrite>(bytes, end, out)
                                       : decodeUtf16<kWrite>(bytes, end, out);
}

template <bool kWrite>
char16_t* TextDecoder::decodeUtf8(const unsigned char* next, const unsigned char* end,
                                  char16_t* out) {
    // Checking alone writes nothing: `out` stays as it came.
    const auto put = [&](char16_t unit) {
        if constexpr (kWrite) {
            *out++ = unit;
        }
    };
    const auto putCharacter = [&](const unsigned char* s, std::size_t length) {
        if constexpr (kWrite) {
            out = writeCharacter(s, length, out);
        }
    };
    if (heldSize_ > 0) {
        const LeadByte& lead = kLeadBytes[held_[0]];
        // A lead byte's length is at most 4, the size of held_; saying so lets the compiler
        // see the writes stay inside it.
        const std::size_t length = std::min<std::size_t>(lead.length, std::size(held_));
        while (heldSize_ < length && next < end) {
            if (!isFollower(lead, heldSize_, *next)) {
                raiseNoMapping(offsetOf(next) - heldSize_);
            }
            held_[heldSize_++] = *next++;
        }
        if (heldSize_ < lead.length) {
            return out;
        }
        putCharacter(held_, lead.length);
        heldSize_ = 0;
    }
    if constexpr (!kWrite) {
        // Valid text passes in one sweep where the processor allows; whatever it leaves, a
        // character cut short or bytes that fail, is checked below to tell where and why.
        next = skipValidUtf8(next, end);
    }
    while (next < end) {
#if defined(__SSE2__)
        if constexpr (kWrite) {
            // ASCII 16 bytes at a time. All 16 are widened and stored even when the block
            // holds other bytes; only its ASCII prefix counts and the rest is overwritten.
            // The output never runs ahead of the input by more than the held bytes, so this
            // stays in room.
            const __m128i zero = _mm_setzero_si128();
            while (end - next >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                                 _mm_unpackhi_epi8(block, zero));
                const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(block));
                if (highBits != 0) {
                    const int ascii = std::countr_zero(highBits);
                    next += ascii;
                    out += ascii;
                    break;
                }
                next += 16;
                out += 16;
            }
        } else {
            // Checking: ASCII 64 bytes at a time, then 16, then straight to the next byte
            // that is not ASCII; only that character is checked one byte at a time.
            while (end - next >= 64) {
                const auto* const lanes = reinterpret_cast<const __m128i*>(next);
                const __m128i any = _mm_or_si128(
                    _mm_or_si128(_mm_loadu_si128(lanes), _mm_loadu_si128(lanes + 1)),
                    _mm_or_si128(_mm_loadu_si128(lanes + 2), _mm_loadu_si128(lanes + 3)));
                if (_mm_movemask_epi8(any) != 0) {
                    break;
                }
                next += 64;
            }
            while (end - next >= 16) {
                const auto highBits = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(next))));
                if (highBits != 0) {
                    next += std::countr_zero(highBits);
                    break;
                }
                next += 16;
            }
        }
        if (next == end) {
            break;
        }
#endif
        // Character by character to the end of this 16-byte stretch, which saves retrying
        // the fast path at every character of a text that is mostly not ASCII. Checking
        // goes back to the fast path after each character, as it costs less there.
        const std::ptrdiff_t stretch = kWrite ? 16 : 1;
        const unsigned char* const stretchEnd = end - next > stretch ? next + stretch : end;
        while (next < stretchEnd) {
            const unsigned char first = *next;
            if (first < 0x80) {
                put(first);
                ++next;
                continue;
            }
            const auto available = static_cast<std::size_t>(end - next);
            // Whole two- and three-byte characters are checked and decoded directly; the
            // general path below takes four-byte ones and whatever is invalid or cut short.
            if (first < 0xE0) {
                if (first >= 0xC2 && available >= 2 && (next[1] & 0xC0) == 0x80) {
                    put(static_cast<char16_t>(((first & 0x1F) << 6) | (next[1] & 0x3F)));
                    next += 2;
                    continue;
                }
            } else if (first < 0xF0 && available >= 3) {
                const LeadByte& lead = kLeadBytes[first];
                if (next[1] >= lead.secondLow && next[1] <= lead.secondHigh &&
                    (next[2] & 0xC0) == 0x80) {
                    put(static_cast<char16_t>(((first & 0x0F) << 12) | ((next[1] & 0x3F) << 6) |
                                              (next[2] & 0x3F)));
                    next += 3;
                    continue;
                }
            }
            const LeadByte& lead = kLeadBytes[first];
            if (lead.length == 0) {
                raiseNoMapping(offsetOf(next));
            }
            const std::size_t present = available < lead.length ? available : lead.length;
            for (std::size_t i = 1; i < present; ++i) {
                if (!isFollower(lead, i, next[i])) {
                    raiseNoMapping(offsetOf(next));
                }
            }
            if (present < lead.length) {
                std::memcpy(held_, next, present);
                heldSize_ = present;
                return out;
            }
            putCharacter(next, lead.length);
            next += lead.length;
        }
    }
    return out;
}

template <bool kWrite>
char16_t* TextDecoder::decodeUtf16(const unsigned char* next, const unsigned char* end,
                                   char16_t* out) {
    if constexpr (!kWrite) {
        // Any unit is valid: only an odd byte at the end is kept, to be told by finish().
        if (next < end && (heldSize_ + static_cast<std::size_t>(end - next)) % 2 == 1) {
            held_[0] = end[-1];
            heldSize_ = 1;
        } else if (next < end) {
            heldSize_ = 0;
        }
        return out;
    }
    const bool bigEndian = encoding_ == Encoding::Utf16BigEndian;
    if (heldSize_ == 1 && next < end) {
        const unsigned char second = *next++;
        *out++ =
            static_cast<char16_t>(bigEndian ? (held_[0] << 8) | second : (second << 8) | held_[0]);
        heldSize_ = 0;
    }
    const auto count = static_cast<std::size_t>(end - next) / 2;
    if (bigEndian == (std::endian::native == std::endian::big)) {
        std::memcpy(out, next, 2 * count);
        out += count;
    } else {
        out = copySwapped(next, count, out);
    }
    next += 2 * count;
    if (next < end) {
        held_[0] = *next;
        heldSize_ = 1;
    }
    return out;
}

}  // namespace tarvo
