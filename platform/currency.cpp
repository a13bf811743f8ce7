/*
 * Converts doubles to the signed count of ten-thousandths, raising EInvalidOp where
 * tryDoubleToCurrency refuses. It also writes such a count as decimal text backwards from the end
 * of a caller's buffer. The four fraction digits go in first, then the separator, the integer
 * digits and the sign in front of them, and trailing fraction zeros are dropped by ending the
 * returned view early.
 */
#include "platform/currency.h"

#include <algorithm>

#include "platform/digits.h"
#include "platform/exception.h"

namespace tarvo {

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
        // Negated in unsigned arithmetic, which wraps: the smallest count, -2^63, gives a
        // magnitude of 2^63, which a signed negation could not hold.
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
        // Shortens the view by the trailing zeros: fraction 1230 (high 12, low 30) drops one unit
        // to "123", 1200 drops two to "12", 5000 drops three to "5", 1234 drops none.
        last -= low != 0 ? (low % 10 == 0 ? 1 : 0) : (high % 10 == 0 ? 3 : 2);
        if (decimalSeparator.size() == 1) {
            *--first = decimalSeparator.front();
        } else {
            // copy_backward returns the start of the copied range, so first lands on the
            // separator's first unit.
            first = std::copy_backward(decimalSeparator.begin(), decimalSeparator.end(), first);
        }
    }
    // The integer part is written even when it is zero, so -1 reads "-0" with the separator and
    // "0001".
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
