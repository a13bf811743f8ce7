#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

// Writes the decimal digits of `value` backwards, ending just before `end`, and returns
// where they start: no sign, no leading zeros, "0" for zero. At most 20 digits.
inline char16_t* writeDecimalBackwards(char16_t* end, std::uint64_t value) {
    do {
        *--end = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Appends the decimal digits of `value`: no sign, no leading zeros, "0" for zero.
inline void appendDecimal(std::u16string& out, std::uint64_t value) {
    char16_t buffer[20];
    char16_t* const end = buffer + 20;
    out.append(writeDecimalBackwards(end, value), end);
}

}  // namespace tarvo
