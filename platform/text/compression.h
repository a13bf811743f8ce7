#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvo {

// The compressed formats a file may come in, told by its first bytes, never by its name.
enum class Compression : std::uint8_t { None, Gzip, Zstd, Xz, Bzip2 };

// How many first bytes compressionOf needs to tell every format apart from text: bzip2's
// three-letter mark is plain ASCII, so its level digit and the mark of its first block
// count too.
inline constexpr std::size_t kCompressionMarkBytes = 10;

// The format whose mark `firstBytes` (up to kCompressionMarkBytes of them) start with;
// None for text, and for anything shorter than a mark.
Compression compressionOf(std::string_view firstBytes);

// The format's name as messages give it ("gzip", "zstd", "xz", "bzip2"); empty for None.
std::string_view compressionName(Compression compression);

}  // namespace tarvo
