#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "convert/node_texts.h"
#include "platform/decimal_separator.h"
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

// The functions below write UTF-16 units or UTF-8 bytes, as the reader read the text;
// the texts are the same characters either way.

// Appends the value text of the reader's current scalar token (Integer, Float, String,
// Boolean or Null) and returns its kind. Float texts use the user's decimal separator as
// it is now. Raises Exception for a token kind without a value text.
template <typename Unit>
ValueKind appendValueText(std::basic_string<Unit>& out, TJsonToken token,
                          const BasicValue<Unit>& value);

// As above, float texts taking their separator from `separator`.
template <typename Unit>
ValueKind appendValueText(std::basic_string<Unit>& out, TJsonToken token,
                          const BasicValue<Unit>& value, DecimalSeparatorOnce& separator);

// The full 64-bit value in decimal.
template <typename Unit>
void appendIntegerText(std::basic_string<Unit>& out, std::int64_t value);

// The value rounded to four decimals in fixed point; "NaN", "Infinity", "-Infinity";
// beyond the fixed-point range, 15 significant digits, with an exponent ("1E308") from
// 10^15 on. A separator that is not ASCII is encoded in UTF-8 text as the output writer
// encodes it.
template <typename Unit>
void appendFloatText(std::basic_string<Unit>& out, double value, char16_t decimalSeparator);

// The string unchanged.
template <typename Unit>
void appendStringText(std::basic_string<Unit>& out,
                      std::type_identity_t<std::basic_string_view<Unit>> value);

// "-1" or "0".
template <typename Unit>
void appendBooleanText(std::basic_string<Unit>& out, bool value);

// "null".
template <typename Unit>
void appendNullText(std::basic_string<Unit>& out);

}  // namespace tarvo
