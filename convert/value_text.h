#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/node_texts.h"
#include "platform/decimal_separator.h"
#include "platform/exception.h"
#include "platform/json/json_token.h"
#include "platform/json/json_value.h"

namespace tarvo {

// The value text of a scalar, without its kind suffix: node_texts.h adds the suffix
// wherever the text is shown.

// The user's decimal separator, looked up when a text first needs it and kept from then on,
// so that a walk asks once rather than at every number with a fraction.
class DecimalSeparatorOnce {
public:
    char16_t operator()() {
        if (!known_) {
            separator_ = decimalSeparator();
            known_ = true;
        }
        return separator_;
    }

private:
    bool known_ = false;
    char16_t separator_ = u'.';
};

// The functions below give UTF-16 units or UTF-8 bytes, as the reader read the text; the
// texts are the same characters either way.

// Where a number's text is put together, with no allocation: the longest, a float's
// "-9.99999999999999E308" or "-922337203685477.5808" with a separator of three bytes, takes
// 23 units.
template <typename Unit>
using NumberTextRoom = std::array<Unit, 32>;

// The full 64-bit value in decimal, written into `room`.
template <typename Unit>
std::basic_string_view<Unit> integerText(NumberTextRoom<Unit>& room, std::int64_t value);

// The value rounded to four decimals in fixed point; "NaN", "Infinity", "-Infinity";
// beyond the fixed-point range, 15 significant digits, with an exponent ("1E308") from
// 10^15 on. Written into `room` unless kept for good. A separator that is not ASCII is
// encoded in UTF-8 text as the output writer encodes it.
template <typename Unit>
std::basic_string_view<Unit> floatText(NumberTextRoom<Unit>& room, double value,
                                       char16_t decimalSeparator);

// As above, taking the separator from `separator` when the text shows a fraction.
template <typename Unit>
std::basic_string_view<Unit> floatText(NumberTextRoom<Unit>& room, double value,
                                       DecimalSeparatorOnce& separator);

// "-1" or "0".
template <typename Unit>
constexpr std::basic_string_view<Unit> booleanText(bool value) {
    return value ? inUnits<Unit, kTrueText>() : inUnits<Unit, kFalseText>();
}

// "null".
template <typename Unit>
constexpr std::basic_string_view<Unit> nullText() {
    return inUnits<Unit, kNullText>();
}

// Hands `take` the value text of the reader's current scalar token (Integer, Float, String,
// Boolean or Null) and its kind, and returns what `take` returns. A string's text is the
// value's own, a number's is written into `room`, the others are texts kept for good: it
// lasts as long as both. Float texts take their separator from `separator`. Raises
// Exception for a token kind without a value text. Inline, with a call of `take` for each
// kind: a text handed on from registers, not merged through memory, spares the walk a
// stall on reading back in one piece what was stored in two.
template <typename Unit, typename Take>
decltype(auto) withValueText(TJsonToken token, const BasicValue<Unit>& value,
                             DecimalSeparatorOnce& separator, NumberTextRoom<Unit>& room,
                             Take&& take) {
    switch (token) {
        case TJsonToken::Integer:
            return take(integerText(room, value.AsInt64()), ValueKind::Integer);
        case TJsonToken::Float:
            return take(floatText(room, value.AsDouble(), separator), ValueKind::Float);
        case TJsonToken::String:
            return take(value.AsString(), ValueKind::String);
        case TJsonToken::Boolean:
            return take(booleanText<Unit>(value.AsBoolean()), ValueKind::Boolean);
        case TJsonToken::Null:
            return take(nullText<Unit>(), ValueKind::Null);
        default:
            throw Exception("This token has no value text");
    }
}

}  // namespace tarvo
