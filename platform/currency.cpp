#include "platform/currency.h"

#include <algorithm>
#include <bit>

#include "platform/digits.h"
#include "platform/exception.h"

namespace tarvo {

bool tryDoubleToCurrency(double d, std::int64_t& tenThousandths) {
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

std::int64_t doubleToCurrency(double d) {
    std::int64_t result = 0;
    if (!tryDoubleToCurrency(d, result)) {
        throw EInvalidOp("Invalid floating point operation");
    }
    return result;
}

template <typename Unit>
std::basic_string_view<Unit> writeCurrencyText(Unit* end, std::int64_t tenThousandths,
                                               std::basic_string_view<Unit> decimalSeparator) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(tenThousandths);
    if (tenThousandths < 0) {
        magnitude = 0 - magnitude;
    }
    const std::uint64_t whole = magnitude / 10000;
    const auto fraction = static_cast<std::uint32_t>(magnitude - whole * 10000);
    Unit* first = end;
    Unit* last = end;
    if (fraction != 0) {
        // All four digits in two pairs where they stand; the text then ends before the
        // trailing zeros rather than having its digits copied.
        const std::uint32_t high = fraction / 100;
        const std::uint32_t low = fraction % 100;
        first -= 4;
        writeDigitPair(first, high);
        writeDigitPair(first + 2, low);
        last -= low != 0 ? (low % 10 == 0 ? 1 : 0) : (high % 10 == 0 ? 3 : 2);
        if (decimalSeparator.size() == 1) {
            *--first = decimalSeparator.front();
        } else {
            first = std::copy_backward(decimalSeparator.begin(), decimalSeparator.end(), first);
        }
    }
    first = writeDecimalBackwards(first, whole);
    if (tenThousandths < 0) {
        *--first = u'-';
    }
    return {first, last};
}

template std::u16string_view writeCurrencyText(char16_t* end, std::int64_t tenThousandths,
                                               std::u16string_view decimalSeparator);
template std::u8string_view writeCurrencyText(char8_t* end, std::int64_t tenThousandths,
                                              std::u8string_view decimalSeparator);

}  // namespace tarvo
