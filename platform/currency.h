#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// The fixed-point number type: a signed 64-bit count of ten-thousandths, so its range is
// -922337203685477.5808 to 922337203685477.5807.

// d in ten-thousandths: the exact product d * 10000 rounded to the nearest integer, ties to
// even. False when d is not finite or the result does not fit 64 bits.
bool tryDoubleToCurrency(double d, std::int64_t& tenThousandths);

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
