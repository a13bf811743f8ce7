#include "platform/currency.h"

#include <bit>

#include "platform/digits.h"
#include "platform/exception.h"

namespace tarvo {

namespace {

using Uint128 = unsigned __int128;

}  // namespace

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
    if (exponent >= 0) {
        // d >= 2^52, far beyond the range.
        return false;
    }
    // mantissa * 10000 < 2^67 is exact in 128 bits. From exponent -68 down, the product
    // times 2^exponent is below one half and rounds to zero.
    Uint128 product = 0;
    if (exponent > -68) {
        const int shift = -exponent;
        const Uint128 exact = Uint128{mantissa} * 10000;
        const Uint128 remainder = exact & ((Uint128{1} << shift) - 1);
        const Uint128 half = Uint128{1} << (shift - 1);
        product = exact >> shift;
        if (remainder > half || (remainder == half && (product & 1) != 0)) {
            ++product;
        }
        const Uint128 limit = negative ? Uint128{1} << 63 : (Uint128{1} << 63) - 1;
        if (product > limit) {
            return false;
        }
    }
    const auto magnitude = static_cast<std::uint64_t>(product);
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
