#include "convert/value_text.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "platform/currency.h"
#include "platform/digits.h"
#include "platform/text/utf8.h"

namespace tarvo {

namespace {

template <typename Unit>
void appendAscii(std::basic_string<Unit>& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[start + i] = static_cast<Unit>(text[i]);
    }
}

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
void appendBeyondFixedPoint(std::basic_string<Unit>& out, double value, SeparatorSource separator) {
    // Scientific form "-d.dddddddddddddde+ddd" is at most 22 characters.
    char buffer[32];
    const char* const end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.front() == '-') {
        out.push_back(u'-');
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // Mantissa digits without the point: text[0] and text[2..e).
    char digits[15];
    digits[0] = text[0];
    std::size_t count = 1;
    for (std::size_t i = 2; i < e; ++i) {
        digits[count++] = text[i];
    }
    while (count > 1 && digits[count - 1] == '0') {
        --count;
    }
    if (exponent < 15) {
        // Here exponent >= 14, so every significant digit belongs to the integer part.
        appendAscii(out, std::string_view(digits, count));
        for (auto i = static_cast<int>(count); i <= exponent; ++i) {
            out.push_back(u'0');
        }
        return;
    }
    out.push_back(static_cast<Unit>(digits[0]));
    if (count > 1) {
        out.append(SeparatorUnits<Unit>(separator()).view());
        appendAscii(out, std::string_view(digits + 1, count - 1));
    }
    out.push_back(u'E');
    appendDecimal(out, static_cast<std::uint64_t>(exponent));
}

template <typename Unit, typename SeparatorSource>
void appendFloatTextFrom(std::basic_string<Unit>& out, double value, SeparatorSource separator) {
    std::int64_t tenThousandths = 0;
    if (tryDoubleToCurrency(value, tenThousandths)) {
        // The separator is only looked up for a text that shows a fraction.
        const SeparatorUnits<Unit> units(tenThousandths % 10000 != 0 ? separator() : u'.');
        appendCurrencyText(out, tenThousandths, units.view());
    } else if (std::isnan(value)) {
        appendAscii(out, "NaN");
    } else if (std::isinf(value)) {
        appendAscii(out, value < 0 ? "-Infinity" : "Infinity");
    } else {
        appendBeyondFixedPoint(out, value, separator);
    }
}

}  // namespace

template <typename Unit>
void appendIntegerText(std::basic_string<Unit>& out, std::int64_t value) {
    // The sign and the digits are put together first and appended in one copy.
    Unit buffer[24];
    Unit* const end = buffer + 24;
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        magnitude = 0 - magnitude;
    }
    Unit* first = writeDecimalBackwards(end, magnitude);
    if (value < 0) {
        *--first = u'-';
    }
    out.append(first, end);
}

template <typename Unit>
void appendFloatText(std::basic_string<Unit>& out, double value, char16_t decimalSeparator) {
    appendFloatTextFrom(out, value, [decimalSeparator] { return decimalSeparator; });
}

template <typename Unit>
void appendStringText(std::basic_string<Unit>& out,
                      std::type_identity_t<std::basic_string_view<Unit>> value) {
    out.append(value);
}

template <typename Unit>
void appendBooleanText(std::basic_string<Unit>& out, bool value) {
    appendAscii(out, value ? "-1" : "0");
}

template <typename Unit>
void appendNullText(std::basic_string<Unit>& out) {
    appendAscii(out, "null");
}

template <typename Unit>
ValueKind appendValueText(std::basic_string<Unit>& out, TJsonToken token,
                          const BasicValue<Unit>& value) {
    DecimalSeparatorOnce separator;
    return appendValueText(out, token, value, separator);
}

template <typename Unit>
ValueKind appendValueText(std::basic_string<Unit>& out, TJsonToken token,
                          const BasicValue<Unit>& value, DecimalSeparatorOnce& separator) {
    switch (token) {
        case TJsonToken::Integer:
            appendIntegerText(out, value.AsInt64());
            return ValueKind::Integer;
        case TJsonToken::Float:
            appendFloatTextFrom(out, value.AsDouble(), std::ref(separator));
            return ValueKind::Float;
        case TJsonToken::String:
            appendStringText(out, value.AsString());
            return ValueKind::String;
        case TJsonToken::Boolean:
            appendBooleanText(out, value.AsBoolean());
            return ValueKind::Boolean;
        case TJsonToken::Null:
            appendNullText(out);
            return ValueKind::Null;
        default:
            throw Exception("This token has no value text");
    }
}

template ValueKind appendValueText(std::u16string& out, TJsonToken token,
                                   const BasicValue<char16_t>& value);
template ValueKind appendValueText(std::u16string& out, TJsonToken token,
                                   const BasicValue<char16_t>& value,
                                   DecimalSeparatorOnce& separator);
template void appendIntegerText(std::u16string& out, std::int64_t value);
template void appendFloatText(std::u16string& out, double value, char16_t decimalSeparator);
template void appendStringText(std::u16string& out, std::u16string_view value);
template void appendBooleanText(std::u16string& out, bool value);
template void appendNullText(std::u16string& out);

template ValueKind appendValueText(std::u8string& out, TJsonToken token,
                                   const BasicValue<char8_t>& value);
template ValueKind appendValueText(std::u8string& out, TJsonToken token,
                                   const BasicValue<char8_t>& value,
                                   DecimalSeparatorOnce& separator);
template void appendIntegerText(std::u8string& out, std::int64_t value);
template void appendFloatText(std::u8string& out, double value, char16_t decimalSeparator);
template void appendStringText(std::u8string& out, std::u8string_view value);
template void appendBooleanText(std::u8string& out, bool value);
template void appendNullText(std::u8string& out);

}  // namespace tarvo
