#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/exception.h"
#include "platform/text/unit_buffer.h"

namespace tarvo {

// The value of the reader's current token. The reader owns one TValue and refills it at
// every token; the string buffer keeps its capacity, so reading strings does not allocate
// once it has grown to the longest string seen, and grows without copying what it holds.
class TValue {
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
    std::u16string_view AsString() const {
        if (kind_ != Kind::String) {
            throw Exception("Invalid class typecast");
        }
        return string_.view();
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
    UnitBuffer& StartString() {
        kind_ = Kind::String;
        string_.clear();
        return string_;
    }

private:
    Kind kind_ = Kind::Empty;
    bool bool_ = false;
    std::int64_t int_ = 0;
    double double_ = 0;
    UnitBuffer string_;
};

}  // namespace tarvo
