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

// Writes the eight decimal digits of `value`, below 10^8, at `to`, leading zeros included.
// Its halves and their pairs are split in 32 bits, whose divisions are cheaper, and the
// four pairs do not wait on each other.
template <typename Unit>
void writeEightDigits(Unit* to, std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    writeDigitPair(to, high / 100);
    writeDigitPair(to + 2, high % 100);
    writeDigitPair(to + 4, low / 100);
    writeDigitPair(to + 6, low % 100);
}

// Writes the decimal digits of `value` backwards, ending just before `end`, and returns
// where they start: no sign, no leading zeros, "0" for zero. At most 20 digits, in UTF-16
// units or UTF-8 bytes.
template <typename Unit>
Unit* writeDecimalBackwards(Unit* end, std::uint64_t value) {
    constexpr std::uint64_t kEightDigits = 100000000;
    while (value >= kEightDigits) {
        end -= 8;
        writeEightDigits(end, static_cast<std::uint32_t>(value % kEightDigits));
        value /= kEightDigits;
    }
    auto rest = static_cast<std::uint32_t>(value);
    while (rest >= 100) {
        end -= 2;
        writeDigitPair(end, rest % 100);
        rest /= 100;
    }
    if (rest >= 10) {
        end -= 2;
        writeDigitPair(end, rest);
    } else {
        *--end = static_cast<Unit>(u'0' + rest);
    }
    return end;
}

}  // namespace tarvo
