#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

// Appends the decimal digits of `value`: no sign, no leading zeros, "0" for zero.
inline void appendDecimal(std::u16string& out, std::uint64_t value) {
    char16_t buffer[20];
    char16_t* const end = buffer + 20;
    char16_t* first = end;
    do {
        *--first = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(first, end);
}

}  // namespace tarvo
