#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// What a number text of the JSON reader stands for. The text is the run of characters the
// reader collected for the number (digits, "+", "-", ".", "a"-"f", "A"-"F", "x", "X").
struct TJsonNumber {
    enum class Kind : std::uint8_t { Invalid, Int32, Int64, Double };
    Kind kind = Kind::Invalid;
    std::int64_t integer = 0;
    double real = 0;
};

// Sorts a number text: a decimal or hexadecimal integer that fits 32 bits, else one that
// fits 64 bits, else a float (correctly rounded, ties to even), else Invalid.
// The text is in UTF-16 code units or UTF-8 bytes.
template <typename Unit>
TJsonNumber ClassifyJsonNumber(std::basic_string_view<Unit> text);

extern template TJsonNumber ClassifyJsonNumber(std::u16string_view text);
extern template TJsonNumber ClassifyJsonNumber(std::u8string_view text);

}  // namespace tarvo
