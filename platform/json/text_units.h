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

// Appends UTF-16 units, in UTF-8 as the output writer encodes them.
inline void AppendUnits(UnitBuffer& text, std::u16string_view units) {
    text.append(units);
}

inline void AppendUnits(ByteBuffer& text, std::u16string_view units) {
    char* const start = reinterpret_cast<char*>(text.room(maxUtf8Size(units.size())));
    text.resize(text.size() + static_cast<std::size_t>(writeUtf8(start, units) - start));
}

// Appends a UTF-16 unit that is not a surrogate.
template <typename Unit>
void AppendUnit(BasicUnitBuffer<Unit>& text, char16_t unit) {
    AppendUnits(text, std::u16string_view(&unit, 1));
}

// Appends the character of a surrogate pair.
template <typename Unit>
void AppendPair(BasicUnitBuffer<Unit>& text, char16_t high, char16_t low) {
    const char16_t pair[] = {high, low};
    AppendUnits(text, std::u16string_view(pair, 2));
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
