#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Appends the value text of the reader's current scalar token (Integer, Float, String,
// Boolean or Null) and returns its kind. Float texts use the user's decimal separator as
// it is now. Raises Exception for a token kind without a value text.
ValueKind appendValueText(std::u16string& out, TJsonToken token, const TValue& value);

// As above, float texts taking their separator from `separator`.
ValueKind appendValueText(std::u16string& out, TJsonToken token, const TValue& value,
                          DecimalSeparatorOnce& separator);

// The full 64-bit value in decimal.
void appendIntegerText(std::u16string& out, std::int64_t value);

// The value rounded to four decimals in fixed point; "NaN", "Infinity", "-Infinity";
// beyond the fixed-point range, 15 significant digits, with an exponent ("1E308") from
// 10^15 on.
void appendFloatText(std::u16string& out, double value, char16_t decimalSeparator);

// The string unchanged.
void appendStringText(std::u16string& out, std::u16string_view value);

// "-1" or "0".
void appendBooleanText(std::u16string& out, bool value);

// "null".
void appendNullText(std::u16string& out);

}  // namespace tarvo
