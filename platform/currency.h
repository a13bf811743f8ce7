#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace tarvo {

// The fixed-point number type: a signed 64-bit count of ten-thousandths, so its range is
// -922337203685477.5808 to 922337203685477.5807.

// d in ten-thousandths: the exact product d * 10000 rounded to the nearest integer, ties to
// even. False when d is not finite or the result does not fit 64 bits. Inline, as every
// float text asks it first.
inline bool tryDoubleToCurrency(double d, std::int64_t& tenThousandths) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const bool negative = (bits >> 63) != 0;
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biasedExponent == 0x7FF) {
        return false;
    }
    // d = mantissa * 2^exponent exactly; subnormals have no implicit leading one.
    int exponent = -1074;
    if (biasedExponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biasedExponent - 1075;
    }
    // d * 10000 = mantissa * 625 * 2^(exponent + 4), and mantissa * 625 < 2^63, so the
    // exact product and its rounding need no more than 64 bits.
    const std::uint64_t scaled = mantissa * 625;
    const int shift = -(exponent + 4);
    std::uint64_t magnitude = 0;
    if (shift > 0) {
        // Below one half from a shift of 64 on, as scaled < 2^63: rounds to zero.
        if (shift < 64) {
            // Adding one less than half, and one more when the result would be odd, rounds
            // the shifted-out bits to nearest with ties to even.
            const std::uint64_t odd = (scaled >> shift) & 1;
            magnitude = (scaled + (std::uint64_t{1} << (shift - 1)) - 1 + odd) >> shift;
        }
    } else if (shift == 0) {
        magnitude = scaled;
    } else {
        // From 2^49 on: in range only doubled (up to 2^50), and not past 2^63 - 1, or 2^63
        // when negative.
        if (shift < -1 || scaled > (std::uint64_t{1} << 62) - (negative ? 0 : 1)) {
            return false;
        }
        magnitude = scaled << 1;
    }
    tenThousandths =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// As tryDoubleToCurrency, raising EInvalidOp "Invalid floating point operation" on failure.
std::int64_t doubleToCurrency(double d);

// Writes the value as a decimal fixed-point number into the units before `end` and returns
// it: "-" when negative, the integer part, then, only for a non-zero fraction, the
// separator and up to four digits with trailing zeros removed, so the text may end up to
// three units before `end`. No exponent, no "+", no digit grouping. In UTF-16 units or
// UTF-8 bytes; at most 21 and the separator's.
template <typename Unit>
std::basic_string_view<Unit> writeCurrencyText(Unit* end, std::int64_t tenThousandths,
                                               std::basic_string_view<Unit> decimalSeparator);

extern template std::u16string_view writeCurrencyText(char16_t* end, std::int64_t tenThousandths,
                                                      std::u16string_view decimalSeparator);
extern template std::u8string_view writeCurrencyText(char8_t* end, std::int64_t tenThousandths,
                                                     std::u8string_view decimalSeparator);

}  // namespace tarvo
