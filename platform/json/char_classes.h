#pragma once

#include <array>

// Character classes of the lenient JSON reader, judged per UTF-16 code unit. Inline: the
// reader asks them for nearly every character it reads.

namespace tarvo {

// Unicode categories L* and Nd beyond ASCII, from the generated table.
bool IsLetterOrDigitBeyondAscii(char16_t c);

inline bool IsLetterOrDigit(char16_t c) {
    if (c < 0x80) {
        const char16_t lower = c | 0x20;
        return (c >= u'0' && c <= u'9') || (lower >= u'a' && lower <= u'z');
    }
    return IsLetterOrDigitBeyondAscii(c);
}

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline bool IsNameChar(char16_t c) {
    return IsLetterOrDigit(c) || c == u'_' || c == u'$';
}

// The Unicode White_Space set.
inline bool IsWhiteSpace(char16_t c) {
    if (c <= 0x20) {
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    }
    if (c < 0x85) {
        return false;
    }
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

inline bool IsNumberChar(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return true;
    }
    const char16_t lower = c | 0x20;
    return (lower >= u'a' && lower <= u'f') || lower == u'x' || c == u'+' || c == u'-' || c == u'.';
}

// The value of a hexadecimal digit, -1 for any other character.
inline int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    const char16_t lower = c | 0x20;
    if (lower >= u'a' && lower <= u'f') {
        return lower - u'a' + 10;
    }
    return -1;
}

// Whether an ASCII character may stand right after a number: a separator, a closing
// bracket, the start of a comment or white space. Characters beyond ASCII are not judged.
inline bool EndsNumberInAscii(char16_t c) {
    static constexpr std::array<bool, 0x80> kEnds = [] {
        std::array<bool, 0x80> ends{};
        for (const char c : {',', ']', '}', ')', '/', ' ', '\t', '\n', '\v', '\f', '\r'}) {
            ends[static_cast<unsigned char>(c)] = true;
        }
        return ends;
    }();
    return c < 0x80 && kEnds[c];
}

}  // namespace tarvo
