#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

// Writes the decimal digits of `value` backwards, ending just before `end`, and returns
// where they start: no sign, no leading zeros, "0" for zero. At most 20 digits, in UTF-16
// units or UTF-8 bytes.
template <typename Unit>
Unit* writeDecimalBackwards(Unit* end, std::uint64_t value) {
    do {
        *--end = static_cast<Unit>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Appends the decimal digits of `value`: no sign, no leading zeros, "0" for zero.
template <typename Unit>
void appendDecimal(std::basic_string<Unit>& out, std::uint64_t value) {
    Unit buffer[20];
    Unit* const end = buffer + 20;
    out.append(writeDecimalBackwards(end, value), end);
}

}  // namespace tarvo
