#include "convert/value_text.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "platform/currency.h"
#include "platform/digits.h"

namespace tarvo {

namespace {

void appendAscii(std::u16string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[start + i] = static_cast<char16_t>(text[i]);
    }
}

// A finite value beyond the fixed-point range, so at least 10^14 in magnitude: 15
// significant digits, correctly rounded, trailing zeros dropped; plain below 10^15,
// otherwise d[.ddd]E<exponent>.
template <typename SeparatorSource>
void appendBeyondFixedPoint(std::u16string& out, double value, SeparatorSource separator) {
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
    out.push_back(static_cast<char16_t>(digits[0]));
    if (count > 1) {
        out.push_back(separator());
        appendAscii(out, std::string_view(digits + 1, count - 1));
    }
    out.push_back(u'E');
    appendDecimal(out, static_cast<std::uint64_t>(exponent));
}

template <typename SeparatorSource>
void appendFloatTextFrom(std::u16string& out, double value, SeparatorSource separator) {
    std::int64_t tenThousandths = 0;
    if (tryDoubleToCurrency(value, tenThousandths)) {
        // The separator is only looked up for a text that shows a fraction.
        appendCurrencyText(out, tenThousandths, tenThousandths % 10000 != 0 ? separator() : u'.');
    } else if (std::isnan(value)) {
        out.append(u"NaN");
    } else if (std::isinf(value)) {
        out.append(value < 0 ? u"-Infinity" : u"Infinity");
    } else {
        appendBeyondFixedPoint(out, value, separator);
    }
}

}  // namespace

void appendIntegerText(std::u16string& out, std::int64_t value) {
    // The sign and the digits are put together first and appended in one copy.
    char16_t buffer[24];
    char16_t* const end = buffer + 24;
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        magnitude = 0 - magnitude;
    }
    char16_t* first = writeDecimalBackwards(end, magnitude);
    if (value < 0) {
        *--first = u'-';
    }
    out.append(first, end);
}

void appendFloatText(std::u16string& out, double value, char16_t decimalSeparator) {
    appendFloatTextFrom(out, value, [decimalSeparator] { return decimalSeparator; });
}

void appendStringText(std::u16string& out, std::u16string_view value) {
    out.append(value);
}

void appendBooleanText(std::u16string& out, bool value) {
    out.append(value ? u"-1" : u"0");
}

void appendNullText(std::u16string& out) {
    out.append(u"null");
}

ValueKind appendValueText(std::u16string& out, TJsonToken token, const TValue& value) {
    DecimalSeparatorOnce separator;
    return appendValueText(out, token, value, separator);
}

ValueKind appendValueText(std::u16string& out, TJsonToken token, const TValue& value,
                          DecimalSeparatorOnce& separator) {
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

}  // namespace tarvo
