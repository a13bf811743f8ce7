/*
 * Builds the display text of JSON numbers, booleans and nulls in a fixed NumberTextRoom, without
 * allocating. integerText writes digits backwards from the room's end. floatText first tries the
 * four-decimal currency form, then the kept NaN and infinity texts, and otherwise the
 * 15-significant-digit form of beyondFixedPointText. The decimal separator comes from a callable,
 * so a DecimalSeparatorOnce is asked only when a text actually shows a fraction or further
 * mantissa digits. SeparatorUnits converts that UTF-16 separator into the text's own units.
 */
#include "convert/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "platform/currency.h"
#include "platform/digits.h"
#include "platform/text/utf8.h"

namespace tarvo {

namespace {

// A decimal separator in the text's units: one UTF-16 unit, or its UTF-8 bytes as the
// output writer makes them of a UTF-16 text (a lone surrogate becomes U+FFFD).
template <typename Unit>
class SeparatorUnits;

template <>
class SeparatorUnits<char16_t> {
public:
    explicit SeparatorUnits(char16_t separator) : unit_(separator) {}
    std::u16string_view view() const { return {&unit_, 1}; }

private:
    char16_t unit_;
};

template <>
class SeparatorUnits<char8_t> {
public:
    // An ASCII separator is stored as its single byte. Any other separator is encoded by writeUtf8
    // into bytes_, which is sized for one UTF-16 unit, and its length is taken from the returned
    // end pointer.
    explicit SeparatorUnits(char16_t separator) {
        if (separator < 0x80) {
            bytes_[0] = static_cast<char8_t>(separator);
            size_ = 1;
        } else {
            char* const start = reinterpret_cast<char*>(bytes_);
            size_ = static_cast<std::size_t>(writeUtf8(start, std::u16string_view(&separator, 1)) -
                                             start);
        }
    }
    std::u8string_view view() const { return {bytes_, size_}; }

private:
    char8_t bytes_[maxUtf8Size(1)];
    std::size_t size_;
};

// A finite value beyond the fixed-point range, so at least 10^14 in magnitude: 15
// significant digits, correctly rounded, trailing zeros dropped; plain below 10^15,
// otherwise d[.ddd]E<exponent>.
template <typename Unit, typename SeparatorSource>
std::basic_string_view<Unit> beyondFixedPointText(NumberTextRoom<Unit>& room, double value,
                                                  SeparatorSource separator) {
    // Scientific form "-d.dddddddddddddde+ddd" is at most 22 characters.
    char buffer[32];
    // Scientific form with precision 14 gives one digit before the point and 14 after, so 15
    // correctly rounded significant digits; for example, 1.5e20 becomes "1.50000000000000e+20".
    const char* const end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    Unit* out = room.data();
    if (text.front() == '-') {
        *out++ = u'-';
        text.remove_prefix(1);
    }
    // The exponent is parsed after the 'e', skipping a '+' that from_chars would not accept;
    // "e+20" gives 20.
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // Mantissa digits without the point: text[0] and text[2..e).
    char digits[15];
    // The 15 mantissa digits are collected without the point at text[1]: one before it and 14
    // after.
    digits[0] = text[0];
    std::size_t count = 1;
    for (std::size_t i = 2; i < e; ++i) {
        digits[count++] = text[i];
    }
    // Trailing zeros are dropped, but at least one digit always stays: "150000000000000" shrinks
    // to "15" with count 2.
    while (count > 1 && digits[count - 1] == '0') {
        --count;
    }
    // For exponent 14, the digits are padded with zeros to exponent + 1 digits in all. For 1.5e14,
    // this is "15" followed by 13 zeros, giving 150000000000000.
    if (exponent < 15) {
        // Here exponent >= 14, so every significant digit belongs to the integer part.
        out = std::copy_n(digits, count, out);
        out = std::fill_n(out, exponent + 1 - static_cast<int>(count), u'0');
        return {room.data(), out};
    }
    *out++ = static_cast<Unit>(digits[0]);
    if (count > 1) {
        const SeparatorUnits<Unit> units(separator());
        out = std::copy(units.view().begin(), units.view().end(), out);
        out = std::copy_n(digits + 1, count - 1, out);
    }
    *out++ = u'E';
    // Three units suffice for the exponent, since a finite double's decimal exponent here is at
    // most 308.
    Unit exponentDigits[3];
    Unit* const exponentEnd = exponentDigits + 3;
    out = std::copy(writeDecimalBackwards(exponentEnd, static_cast<std::uint64_t>(exponent)),
                    exponentEnd, out);
    return {room.data(), out};
}

template <typename Unit, typename SeparatorSource>
std::basic_string_view<Unit> floatTextFrom(NumberTextRoom<Unit>& room, double value,
                                           SeparatorSource separator) {
    std::int64_t tenThousandths = 0;
    // The value in ten-thousandths decides whether a fraction shows. 2.5 becomes 25000 with
    // remainder 5000, so the user's separator is fetched. 3.0 becomes 30000 with remainder 0, so
    // '.' is passed and the separator is never looked up.
    if (tryDoubleToCurrency(value, tenThousandths)) {
        // The separator is only looked up for a text that shows a fraction.
        const SeparatorUnits<Unit> units(tenThousandths % 10000 != 0 ? separator() : u'.');
        return writeCurrencyText(room.data() + room.size(), tenThousandths, units.view());
    }
    // These checks are reached only when the currency form was refused. The NaN and infinity texts
    // are kept for good and do not use the room.
    if (std::isnan(value)) {
        return inUnits<Unit, kNaNText>();
    }
    if (std::isinf(value)) {
        return value < 0 ? inUnits<Unit, kNegativeInfinityText>() : inUnits<Unit, kInfinityText>();
    }
    return beyondFixedPointText(room, value, separator);
}

}  // namespace

template <typename Unit>
std::basic_string_view<Unit> integerText(NumberTextRoom<Unit>& room, std::int64_t value) {
    Unit* const end = room.data() + room.size();
    // The magnitude is computed in unsigned arithmetic so that the most negative value works. For
    // -5, the cast gives 2^64-5 and negation gives 5, written as "5", and then '-' is put before
    // it. For -2^63, the result stays 2^63.
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        magnitude = 0 - magnitude;
    }
    Unit* first = writeDecimalBackwards(end, magnitude);
    if (value < 0) {
        *--first = u'-';
    }
    return {first, end};
}

template <typename Unit>
std::basic_string_view<Unit> floatText(NumberTextRoom<Unit>& room, double value,
                                       char16_t decimalSeparator) {
    return floatTextFrom(room, value, [decimalSeparator] { return decimalSeparator; });
}

template <typename Unit>
std::basic_string_view<Unit> floatText(NumberTextRoom<Unit>& room, double value,
                                       DecimalSeparatorOnce& separator) {
    // std::ref passes the same DecimalSeparatorOnce by reference, so its first lookup is kept
    // across calls rather than lost in a copy made for each call.
    return floatTextFrom(room, value, std::ref(separator));
}

// These explicit instantiations provide both functions for UTF-16 units and for UTF-8 bytes, so
// callers need only the declarations.
template std::u16string_view floatText(NumberTextRoom<char16_t>& room, double value,
                                       DecimalSeparatorOnce& separator);
template std::u16string_view integerText(NumberTextRoom<char16_t>& room, std::int64_t value);
template std::u16string_view floatText(NumberTextRoom<char16_t>& room, double value,
                                       char16_t decimalSeparator);

template std::u8string_view floatText(NumberTextRoom<char8_t>& room, double value,
                                      DecimalSeparatorOnce& separator);
template std::u8string_view integerText(NumberTextRoom<char8_t>& room, std::int64_t value);
template std::u8string_view floatText(NumberTextRoom<char8_t>& room, double value,
                                      char16_t decimalSeparator);

}  // namespace tarvo
