#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/json_token.h"
#include "platform/json/json_value.h"

namespace tarvo {

// Appends the value text of the reader's current scalar token (Integer, Float, String,
// Boolean or Null) and returns the icon index of its node. Float texts use the user's
// decimal separator as it is now. Raises Exception for a token kind without a value text.
int appendValueText(std::u16string& out, TJsonToken token, const TValue& value);

// "<value> (integer)", the full 64-bit value in decimal.
void appendIntegerText(std::u16string& out, std::int64_t value);

// "<value> (float)": the value rounded to four decimals in fixed point; "NaN", "Infinity",
// "-Infinity"; beyond the fixed-point range, 15 significant digits, with an exponent
// ("1E308") from 10^15 on.
void appendFloatText(std::u16string& out, double value, char16_t decimalSeparator);

// "<value> (string)", the string unchanged.
void appendStringText(std::u16string& out, std::u16string_view value);

// "-1 (bool)" or "0 (bool)".
void appendBooleanText(std::u16string& out, bool value);

// "null", with no suffix.
void appendNullText(std::u16string& out);

}  // namespace tarvo
