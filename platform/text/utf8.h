#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// Appends `text` as UTF-8. A surrogate that is not part of a pair becomes U+FFFD.
void appendUtf8(std::string& out, std::u16string_view text);

// The size in bytes of `text` written as UTF-8, without writing it.
std::size_t utf8Size(std::u16string_view text);

}  // namespace tarvo
