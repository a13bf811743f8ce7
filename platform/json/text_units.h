#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/unit_buffer.h"
#include "platform/text/utf8.h"

// What the JSON reader needs to know of the code units it reads, UTF-16 units or UTF-8
// bytes, so that it reads a text in either form alike. A UTF-8 text is valid and never cut
// inside a character.

namespace tarvo {

// The character at p as a UTF-16 reader meets it: a character beyond the Basic
// Multilingual Plane shows as its high surrogate, where such a reader stops.
inline char16_t CharAt(const char16_t* p) {
    return *p;
}

inline char16_t CharAt(const char8_t* p) {
    const unsigned lead = p[0];
    if (lead < 0x80) {
        return static_cast<char16_t>(lead);
    }
    if (lead < 0xE0) {
        return static_cast<char16_t>((lead & 0x1F) << 6 | (p[1] & 0x3F));
    }
    if (lead < 0xF0) {
        return static_cast<char16_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    }
    const unsigned code =
        (lead & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    return static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
}

// How many units the reader steps over to pass the character CharAt sees at p.
inline std::size_t CharSize(const char16_t*) {
    return 1;
}

inline std::size_t CharSize(const char8_t* p) {
    const unsigned lead = p[0];
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Appends a UTF-16 unit that is not a surrogate.
inline void AppendUnit(UnitBuffer& text, char16_t unit) {
    text += unit;
}

inline void AppendUnit(ByteBuffer& text, char16_t unit) {
    char8_t* const d = text.room(3);
    std::size_t size = 1;
    if (unit < 0x80) {
        d[0] = static_cast<char8_t>(unit);
    } else if (unit < 0x800) {
        d[0] = static_cast<char8_t>(0xC0 | unit >> 6);
        d[1] = static_cast<char8_t>(0x80 | (unit & 0x3F));
        size = 2;
    } else {
        d[0] = static_cast<char8_t>(0xE0 | unit >> 12);
        d[1] = static_cast<char8_t>(0x80 | (unit >> 6 & 0x3F));
        d[2] = static_cast<char8_t>(0x80 | (unit & 0x3F));
        size = 3;
    }
    text.resize(text.size() + size);
}

// Appends the character of a surrogate pair.
inline void AppendPair(UnitBuffer& text, char16_t high, char16_t low) {
    text += high;
    text += low;
}

inline void AppendPair(ByteBuffer& text, char16_t high, char16_t low) {
    const unsigned code = 0x10000 + ((high - 0xD800u) << 10) + (low - 0xDC00u);
    char8_t* const d = text.room(4);
    d[0] = static_cast<char8_t>(0xF0 | code >> 18);
    d[1] = static_cast<char8_t>(0x80 | (code >> 12 & 0x3F));
    d[2] = static_cast<char8_t>(0x80 | (code >> 6 & 0x3F));
    d[3] = static_cast<char8_t>(0x80 | (code & 0x3F));
    text.resize(text.size() + 4);
}

// Appends a text to a UTF-8 message.
inline void AppendToMessage(std::string& message, std::u16string_view text) {
    appendUtf8(message, text);
}

inline void AppendToMessage(std::string& message, std::u8string_view text) {
    message.append(reinterpret_cast<const char*>(text.data()), text.size());
}

// A text as UTF-16.
inline std::u16string Utf16Of(std::u16string_view text) {
    return std::u16string(text);
}

std::u16string Utf16Of(std::u8string_view text);

}  // namespace tarvo
