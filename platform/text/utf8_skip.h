#pragma once

#include <cstddef>

namespace tarvo {

// Passes over UTF-8 that is valid, many bytes at a time, where the processor has a vector
// unit for it. Returns the end of [begin, end) less a character cut short at its end, when
// the bytes before that are whole, valid characters; otherwise `begin`, leaving the bytes
// to a check that can say where and why they fail. Short ranges are left alone as well.
const unsigned char* skipValidUtf8(const unsigned char* begin, const unsigned char* end);

// Whether skipValidUtf8 passes over anything on this processor.
bool utf8SkipAvailable();

// The fewest bytes skipValidUtf8 looks at.
inline constexpr std::size_t kUtf8SkipMinimum = 64;

}  // namespace tarvo
