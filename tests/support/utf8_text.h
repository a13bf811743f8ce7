#pragma once

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace tarvo::testing {

// A text as UTF-8 bytes in a std::string, for messages and comparisons.
inline std::string Utf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

inline std::string Utf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace tarvo::testing
