#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvo {

// Writes the decimal digits of `value` backwards, ending just before `end`, and returns
// where they start: no sign, no leading zeros, "0" for zero. At most 20 digits, in UTF-16
// units or UTF-8 bytes.
// Two digits at a time, from a table of the hundred pairs: half the divisions.
template <typename Unit>
Unit* writeDecimalBackwards(Unit* end, std::uint64_t value) {
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
        "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
        "888990919293949596979899";
    while (value >= 100) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--end = static_cast<Unit>(kPairs[pair + 1]);
        *--end = static_cast<Unit>(kPairs[pair]);
    }
    if (value >= 10) {
        const auto pair = static_cast<std::size_t>(value) * 2;
        *--end = static_cast<Unit>(kPairs[pair + 1]);
        *--end = static_cast<Unit>(kPairs[pair]);
    } else {
        *--end = static_cast<Unit>(u'0' + value);
    }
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
