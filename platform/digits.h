#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

namespace detail {
// The hundred pairs of decimal digits, "00" to "99": writing two digits at a time takes
// half the divisions.
inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
    "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
    "888990919293949596979899";
}  // namespace detail

// Writes the two decimal digits of `value`, below 100, at `to`, a leading zero included.
template <typename Unit>
void writeDigitPair(Unit* to, std::uint32_t value) {
    to[0] = static_cast<Unit>(detail::kDigitPairs[2 * std::size_t{value}]);
    to[1] = static_cast<Unit>(detail::kDigitPairs[2 * std::size_t{value} + 1]);
}

// Writes the decimal digits of `value` backwards, ending just before `end`, and returns
// where they start: no sign, no leading zeros, "0" for zero. At most 20 digits, in UTF-16
// units or UTF-8 bytes.
template <typename Unit>
Unit* writeDecimalBackwards(Unit* end, std::uint64_t value) {
    while (value >= 100) {
        end -= 2;
        writeDigitPair(end, static_cast<std::uint32_t>(value % 100));
        value /= 100;
    }
    if (value >= 10) {
        end -= 2;
        writeDigitPair(end, static_cast<std::uint32_t>(value));
    } else {
        *--end = static_cast<Unit>(u'0' + value);
    }
    return end;
}

}  // namespace tarvo
