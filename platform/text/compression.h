#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// A zstd skippable frame holds no text (pzstd writes one before each frame it writes): a
// header of its magic, 0x184D2A50 to 0x184D2A5F, and the size of what follows it, both
// little-endian, then that many bytes.
inline constexpr std::size_t kSkippableFrameHeaderBytes = 8;

// The bytes the skippable frame `bytes` start with takes, header included; none when they
// do not start with a skippable frame's header.
std::optional<std::uint64_t> skippableFrameBytes(std::string_view bytes);

// Reads up to `size` bytes of a file from `offset` on to `to` and returns how many; fewer
// only where the file ends, or where no more can be looked at.
using ReadBytesAt = std::function<std::size_t(char* to, std::size_t size, std::uint64_t offset)>;

// The format of a file that starts with `firstBytes` (kCompressionMarkBytes of them, fewer
// only when the file is shorter), as compressionOf tells it; and zstd for a file that
// starts with skippable frames when a zstd frame follows them. Text may start with bytes
// that read as a skippable frame's header, so without a zstd frame after it a file is
// text. `readAt` reads further into the file where the frames lead.
Compression compressionOfFile(std::string_view firstBytes, const ReadBytesAt& readAt);

// The format's name as messages give it ("gzip", "zstd", "xz", "bzip2"); empty for None.
std::string_view compressionName(Compression compression);

}  // namespace tarvo
