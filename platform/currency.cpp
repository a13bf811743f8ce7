#include "platform/currency.h"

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
void appendCurrencyText(std::basic_string<Unit>& out, std::int64_t tenThousandths,
                        std::basic_string_view<Unit> decimalSeparator) {
    // Written backwards into a buffer and appended whole: one copy for the text.
    Unit buffer[32];
    Unit* const end = buffer + 32;
    Unit* first = end;
    std::uint64_t magnitude = static_cast<std::uint64_t>(tenThousandths);
    if (tenThousandths < 0) {
        magnitude = 0 - magnitude;
    }
    std::uint32_t fraction = static_cast<std::uint32_t>(magnitude % 10000);
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (; digits > 0; --digits) {
            *--first = static_cast<Unit>(u'0' + fraction % 10);
            fraction /= 10;
        }
        for (std::size_t i = decimalSeparator.size(); i-- > 0;) {
            *--first = decimalSeparator[i];
        }
    }
    first = writeDecimalBackwards(first, magnitude / 10000);
    if (tenThousandths < 0) {
        *--first = u'-';
    }
    out.append(first, end);
}

template void appendCurrencyText(std::u16string& out, std::int64_t tenThousandths,
                                 std::u16string_view decimalSeparator);
template void appendCurrencyText(std::u8string& out, std::int64_t tenThousandths,
                                 std::u8string_view decimalSeparator);

}  // namespace tarvo
