#include "platform/text/utf8_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo {

namespace {

// Texts up to this long are tried as ASCII first.
constexpr std::size_t kShort = 64;

// Writes `text` as bytes to `out` when it is all ASCII; false, with `out` scribbled on, when
// it is not.
bool narrowAscii(std::u16string_view text, char* out) {
    const char16_t* const units = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    if (size >= 8) {
        // Eight units at a time and the last eight, overlapping the ones before; whether
        // all were ASCII is asked once at the end.
        const __m128i nonAsciiBits = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + size - 8));
        __m128i nonAscii = _mm_and_si128(last, nonAsciiBits);
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            nonAscii = _mm_or_si128(nonAscii, _mm_and_si128(block, nonAsciiBits));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(block, block));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(nonAscii, _mm_setzero_si128())) != 0xFFFF) {
            return false;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size - 8), _mm_packus_epi16(last, last));
        return true;
    }
#endif
    for (std::size_t i = 0; i < size; ++i) {
        if (units[i] >= 0x80) {
            return false;
        }
        out[i] = static_cast<char>(units[i]);
    }
    return true;
}

}  // namespace

Utf8Writer::Utf8Writer(Drain drain, std::size_t capacity)
    : drain_(std::move(drain)),
      capacity_(std::max(capacity, kMinCapacity)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

void Utf8Writer::writeLonger(std::u16string_view text) {
    // Most other texts of a listing are still short and ASCII: narrowed on the spot.
    if (text.size() <= kShort && capacity_ - used_ >= maxUtf8Size(kShort) &&
        narrowAscii(text, buffer_.get() + used_)) {
        used_ += text.size();
        return;
    }
    writeEncoded(text);
}

void Utf8Writer::writeEncoded(std::u16string_view text) {
    while (!text.empty()) {
        const std::size_t room = (capacity_ - used_) / maxUtf8Size(1);
        if (room < 2) {
            flush();
            continue;
        }
        std::size_t units = std::min(room, text.size());
        // A pair stays together: its high half waits for the next piece with its low half.
        if (units < text.size() && isHighSurrogate(text[units - 1])) {
            --units;
        }
        used_ = static_cast<std::size_t>(writeUtf8(buffer_.get() + used_, text.substr(0, units)) -
                                         buffer_.get());
        text.remove_prefix(units);
    }
}

void Utf8Writer::writeBytes(std::u8string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == capacity_) {
            flush();
        }
        const std::size_t run = std::min(bytes.size(), capacity_ - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), run);
        used_ += run;
        bytes.remove_prefix(run);
    }
}

void Utf8Writer::write(char ascii, std::size_t count) {
    while (count != 0) {
        if (used_ == capacity_) {
            flush();
        }
        const std::size_t run = std::min(count, capacity_ - used_);
        std::fill_n(buffer_.get() + used_, run, ascii);
        used_ += run;
        count -= run;
    }
}

bool Utf8Writer::makeRoom(std::size_t size) {
    if (capacity_ < size) {
        return false;
    }
    flush();
    return true;
}

void Utf8Writer::flush() {
    if (used_ != 0) {
        drain_(std::string_view(buffer_.get(), std::exchange(used_, 0)));
    }
}

}  // namespace tarvo
