#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// Appends `text` as UTF-8. A surrogate that is not part of a pair becomes U+FFFD.
void appendUtf8(std::string& out, std::u16string_view text);

// The most bytes writeUtf8 writes for a text of `units` UTF-16 units.
constexpr std::size_t maxUtf8Size(std::size_t units) {
    return 3 * units;
}

// Writes `text` as appendUtf8 does to `out`, which has room for maxUtf8Size(text.size())
// bytes, and returns the end of what was written.
char* writeUtf8(char* out, std::u16string_view text);

// The size in bytes of `text` written as UTF-8, without writing it.
std::size_t utf8Size(std::u16string_view text);

}  // namespace tarvo
