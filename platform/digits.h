#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

// Appends the decimal digits of `value`: no sign, no leading zeros, "0" for zero.
inline void appendDecimal(std::u16string& out, std::uint64_t value) {
    // Written in place from the last digit on: a short copy from a scratch buffer would
    // cost a library call per number.
    std::size_t digits = 1;
    for (std::uint64_t rest = value; rest >= 10; rest /= 10) {
        ++digits;
    }
    out.resize(out.size() + digits);
    char16_t* digit = out.data() + out.size();
    do {
        *--digit = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
}

}  // namespace tarvo
