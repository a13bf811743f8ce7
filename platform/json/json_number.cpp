/*
 * Classifies the text the JSON reader collected for a number by trying three readers in turn: a
 * decimal integer, a hexadecimal integer, then a decimal float. Each reader returns false on any
 * form it does not accept, so the first that matches decides. Integers are tagged Int32 when they
 * fit 32 bits and Int64 otherwise. The float reader rebuilds the digits as narrow text with an
 * explicit exponent for std::from_chars. It uses where the first significant digit stands to tell
 * overflow, which fails, from underflow, which gives zero.
 */
#include "platform/json/json_number.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

#include "platform/json/char_classes.h"

namespace tarvo {

namespace {

TJsonNumber MakeInteger(std::int64_t v, bool fitsInt32) {
    TJsonNumber n;
    n.kind = fitsInt32 ? TJsonNumber::Kind::Int32 : TJsonNumber::Kind::Int64;
    n.integer = v;
    return n;
}

// "-"? digits. False when the text has another form or lies outside 64 bits.
template <typename Unit>
bool ReadDecimalInteger(std::basic_string_view<Unit> t, TJsonNumber& out) {
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == u'-';
    if (negative) {
        i = 1;
    }
    if (i == t.size()) {
        return false;
    }
    // A negative number may reach 2^63, so "-9223372036854775808" fits while the same digits
    // without "-" do not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    bool tooBig = false;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) {
            return false;
        }
        const unsigned digit = t[i] - u'0';
        // Tests magnitude * 10 + digit <= limit without overflowing: with magnitude
        // 922337203685477580 and limit 2^63 - 1, digit 7 passes and reaches the limit exactly,
        // digit 8 fails.
        if (magnitude > (limit - digit) / 10) {
            tooBig = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (tooBig) {
        return false;
    }
    const auto v = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    out = MakeInteger(v, v >= INT32_MIN && v <= INT32_MAX);
    return true;
}

// "-"? "0x" hexdigits, or "-x" hexdigits, read as a 32- or 64-bit two's-complement pattern
// by the count of significant digits; the "-" negates in that width.
template <typename Unit>
bool ReadHexInteger(std::basic_string_view<Unit> t, TJsonNumber& out) {
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == u'-';
    if (negative) {
        i = 1;
    }
    // "0x" or "0X" after an optional "-", or the shorter "-x" form, which only a negative number
    // may use.
    if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        i += 2;
    } else if (negative && i < t.size() && (t[i] == u'x' || t[i] == u'X')) {
        i += 1;
    } else {
        return false;
    }
    if (i == t.size()) {
        return false;
    }
    // Leading zeros do not count toward the width: "0x00000000FFFFFFFF" has eight significant
    // digits and reads as 32 bits.
    while (i < t.size() && t[i] == u'0') {
        ++i;
    }
    const std::size_t significant = t.size() - i;
    if (significant > 16) {
        return false;
    }
    std::uint64_t pattern = 0;
    for (; i < t.size(); ++i) {
        const int digit = HexDigit(t[i]);
        if (digit < 0) {
            return false;
        }
        pattern = pattern << 4 | static_cast<unsigned>(digit);
    }
    // Eight digits or fewer are a 32-bit pattern: "0xFFFFFFFF" is -1, "0x80000000" is -2147483648,
    // and "-0xFFFFFFFF" negates in 32 bits to 1. Nine or more give Int64: "0x100000000" is
    // 4294967296.
    if (significant <= 8) {
        auto low = static_cast<std::uint32_t>(pattern);
        if (negative) {
            low = 0u - low;
        }
        out = MakeInteger(static_cast<std::int32_t>(low), true);
    } else {
        if (negative) {
            pattern = 0 - pattern;
        }
        out = MakeInteger(static_cast<std::int64_t>(pattern), false);
    }
    return true;
}

// "-"? digits ("." digits)? ([eE] [+-]? digits)?, each digit run possibly empty as long as
// a digit or the "." comes before the exponent.
template <typename Unit>
bool ReadFloat(std::basic_string_view<Unit> t, TJsonNumber& out) {
    const std::size_t n = t.size();
    std::size_t i = 0;
    const bool negative = n > 0 && t[0] == u'-';
    if (negative) {
        i = 1;
    }
    const std::size_t intBegin = i;
    while (i < n && IsDigit(t[i])) {
        ++i;
    }
    const std::size_t intEnd = i;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    bool hasPoint = false;
    if (i < n && t[i] == u'.') {
        hasPoint = true;
        fracBegin = ++i;
        while (i < n && IsDigit(t[i])) {
            ++i;
        }
        fracEnd = i;
    }
    // "-" alone, or a text starting with "e", fails here; "." alone passes and later reads as
    // zero.
    if (intEnd == intBegin && !hasPoint) {
        return false;
    }
    std::int64_t exponent = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) {
            exponentNegative = t[i] == u'-';
            ++i;
        }
        while (i < n && IsDigit(t[i])) {
            // The cap keeps absurd exponents from being read at all.
            if (exponent >= 500) {
                return false;
            }
            // The cap is checked before each digit, so exponents up to 4999 are read and "1e5000"
            // fails; leading zeros in the exponent cost nothing.
            exponent = exponent * 10 + (t[i] - u'0');
            ++i;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    if (i != n) {
        return false;
    }

    out.kind = TJsonNumber::Kind::Double;
    // The decimal exponent of the first significant digit tells overflow from underflow.
    std::int64_t magnitude = 0;
    bool nonZero = false;
    // magnitude is one more than the scientific exponent: "123e2" finds its "1" three digits from
    // the point and gives 5, for 1.23e4; "0.005e1" gives -1, for 5e-2. Only its sign is used.
    for (std::size_t k = intBegin; k < intEnd; ++k) {
        if (t[k] != u'0') {
            magnitude = static_cast<std::int64_t>(intEnd - k) + exponent;
            nonZero = true;
            break;
        }
    }
    if (!nonZero) {
        for (std::size_t k = fracBegin; k < fracEnd; ++k) {
            if (t[k] != u'0') {
                magnitude = -static_cast<std::int64_t>(k - fracBegin) + exponent;
                nonZero = true;
                break;
            }
        }
    }
    // Only zero digits: a signed zero without from_chars, so "-0.000e7" gives -0.0.
    if (!nonZero) {
        out.real = negative ? -0.0 : 0.0;
        return true;
    }

    char small[64];
    std::string large;
    // The 16 spare units hold a leading "0", a ".", an "e" and an exponent of at most five
    // characters ("-4999").
    const std::size_t needed = (intEnd - intBegin) + (fracEnd - fracBegin) + 16;
    char* text = small;
    if (needed > sizeof small) {
        large.resize(needed);
        text = large.data();
    }
    char* w = text;
    for (std::size_t k = intBegin; k < intEnd; ++k) {
        *w++ = static_cast<char>(t[k]);
    }
    // Without integer digits a "0" goes first, and a point without fraction digits is dropped:
    // ".5" becomes "0.5e0" and "5." becomes "5e0".
    if (intEnd == intBegin) {
        *w++ = '0';
    }
    if (fracEnd > fracBegin) {
        *w++ = '.';
        for (std::size_t k = fracBegin; k < fracEnd; ++k) {
            *w++ = static_cast<char>(t[k]);
        }
    }
    *w++ = 'e';
    w = std::to_chars(w, text + needed, exponent).ptr;
    double value = 0;
    const auto result = std::from_chars(text, w, value);
    // Out of range: a positive magnitude means too large, which fails. Otherwise the value is too
    // small and reads as zero, keeping its sign.
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) {
            return false;
        }
        value = 0;
    } else if (result.ec != std::errc{} || result.ptr != w) {
        return false;
    }
    out.real = negative ? -value : value;
    return true;
}

}  // namespace

template <typename Unit>
TJsonNumber ClassifyJsonNumber(std::basic_string_view<Unit> text) {
    TJsonNumber n;
    // The order decides. "12" is an integer though the float reader would also take it, "0x10"
    // fails the decimal reader at "x", and "-9223372036854775809" fails both integer readers and
    // becomes a float.
    if (ReadDecimalInteger(text, n) || ReadHexInteger(text, n) || ReadFloat(text, n)) {
        return n;
    }
    // A fresh value, as a failed float reader may already have set the kind to Double.
    return TJsonNumber{};
}

template TJsonNumber ClassifyJsonNumber(std::u16string_view text);
template TJsonNumber ClassifyJsonNumber(std::u8string_view text);

}  // namespace tarvo
