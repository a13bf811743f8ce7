#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/exception.h"
#include "platform/text/unit_buffer.h"

namespace tarvo {

// The value of the reader's current token, its string in the reader's code units. The
// reader owns one value and refills it at every token; the string buffer keeps its capacity, so
// reading strings does not allocate once it has grown to the longest string seen, and grows without
// copying what it holds.
template <typename Unit>
class BasicValue {
public:
    enum class Kind : std::uint8_t { Empty, Int32, Int64, Double, String, Boolean };

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }

    // The low 32 bits of an integer as a signed integer: larger values wrap.
    std::int32_t AsInteger() const { return static_cast<std::int32_t>(AsInt64()); }
    std::int64_t AsInt64() const {
        if (kind_ != Kind::Int32 && kind_ != Kind::Int64) {
            throw Exception("Invalid class typecast");
        }
        return int_;
    }
    double AsDouble() const {
        if (kind_ != Kind::Double) {
            throw Exception("Invalid class typecast");
        }
        return double_;
    }
    // The value in ten-thousandths; raises EInvalidOp where that does not fit 64 bits.
    std::int64_t AsCurrency() const;
    std::basic_string_view<Unit> AsString() const {
        if (kind_ != Kind::String) {
            throw Exception("Invalid class typecast");
        }
        return borrowed_ ? borrowedText_ : string_.view();
    }
    bool AsBoolean() const {
        if (kind_ != Kind::Boolean) {
            throw Exception("Invalid class typecast");
        }
        return bool_;
    }

    void SetEmpty() { kind_ = Kind::Empty; }
    void SetInt32(std::int32_t v) {
        kind_ = Kind::Int32;
        int_ = v;
    }
    void SetInt64(std::int64_t v) {
        kind_ = Kind::Int64;
        int_ = v;
    }
    void SetDouble(double v) {
        kind_ = Kind::Double;
        double_ = v;
    }
    void SetBoolean(bool v) {
        kind_ = Kind::Boolean;
        bool_ = v;
    }
    // Makes the value an empty string and hands out its buffer to be filled.
    BasicUnitBuffer<Unit>& StartString() {
        kind_ = Kind::String;
        borrowed_ = false;
        string_.clear();
        return string_;
    }
    // Makes the value a text kept elsewhere, valid only while that memory stays as it is.
    void SetBorrowedString(std::basic_string_view<Unit> text) {
        kind_ = Kind::String;
        borrowed_ = true;
        borrowedText_ = text;
    }
    // Copies a borrowed text into the value's own buffer, before its memory changes.
    void KeepString() {
        if (kind_ == Kind::String && borrowed_) {
            string_.assign(borrowedText_.data(), borrowedText_.size());
            borrowed_ = false;
        }
    }

private:
    Kind kind_ = Kind::Empty;
    bool bool_ = false;
    bool borrowed_ = false;
    std::int64_t int_ = 0;
    double double_ = 0;
    BasicUnitBuffer<Unit> string_;
    std::basic_string_view<Unit> borrowedText_;
};

extern template class BasicValue<char16_t>;
extern template class BasicValue<char8_t>;

using TValue = BasicValue<char16_t>;
using TUtf8Value = BasicValue<char8_t>;

}  // namespace tarvo
