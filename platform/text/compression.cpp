#include "platform/text/compression.h"

#include <array>

namespace tarvo {

namespace {

using namespace std::string_view_literals;

// gzip: its two-byte mark and deflate, the one method gzip has.
constexpr std::string_view kGzipMark = "\x1F\x8B\x08"sv;
constexpr std::string_view kZstdMark = "\x28\xB5\x2F\xFD"sv;
// The last three bytes of a skippable frame's magic; its first is 0x50 to 0x5F.
constexpr std::string_view kSkippableMark = "\x2A\x4D\x18"sv;
// More skippable frames than this in a row before any zstd frame are taken for no zstd
// data, so that telling a file's format never reads on through a file of them.
constexpr int kMaxSkippableFrames = 64;
constexpr std::string_view kXzMark = "\xFD\x37\x7A\x58\x5A\x00"sv;
// bzip2: "BZh", a level digit, then the mark of a block (the digits of pi) or of the end of
// an empty stream (those of the square root of pi).
constexpr std::string_view kBzip2Mark = "BZh"sv;
constexpr std::string_view kBzip2BlockMark = "\x31\x41\x59\x26\x53\x59"sv;
constexpr std::string_view kBzip2EndMark = "\x17\x72\x45\x38\x50\x90"sv;

bool isBzip2(std::string_view bytes) {
    if (bytes.size() < kBzip2Mark.size() + 1 + kBzip2BlockMark.size() ||
        !bytes.starts_with(kBzip2Mark) || bytes[3] < '1' || bytes[3] > '9') {
        return false;
    }
    const std::string_view block = bytes.substr(4, kBzip2BlockMark.size());
    return block == kBzip2BlockMark || block == kBzip2EndMark;
}

std::uint32_t littleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> skippableFrameBytes(std::string_view bytes) {
    if (bytes.size() < kSkippableFrameHeaderBytes ||
        (static_cast<unsigned char>(bytes[0]) & 0xF0) != 0x50 ||
        bytes.substr(1, kSkippableMark.size()) != kSkippableMark) {
        return std::nullopt;
    }
    return kSkippableFrameHeaderBytes + std::uint64_t{littleEndian32(bytes.substr(4))};
}

Compression compressionOfFile(std::string_view firstBytes, const ReadBytesAt& readAt) {
    const Compression compression = compressionOf(firstBytes);
    std::optional<std::uint64_t> skipped = skippableFrameBytes(firstBytes);
    if (compression != Compression::None || !skipped) {
        return compression;
    }
    std::uint64_t at = 0;
    for (int frames = 0; skipped && frames < kMaxSkippableFrames; ++frames) {
        at += *skipped;
        std::array<char, kSkippableFrameHeaderBytes> next;
        const std::size_t count = readAt(next.data(), next.size(), at);
        const std::string_view header(next.data(), count);
        if (header.starts_with(kZstdMark)) {
            return Compression::Zstd;
        }
        skipped = skippableFrameBytes(header);
    }
    return Compression::None;
}

Compression compressionOf(std::string_view firstBytes) {
    if (firstBytes.starts_with(kGzipMark)) {
        return Compression::Gzip;
    }
    if (firstBytes.starts_with(kZstdMark)) {
        return Compression::Zstd;
    }
    if (firstBytes.starts_with(kXzMark)) {
        return Compression::Xz;
    }
    if (isBzip2(firstBytes)) {
        return Compression::Bzip2;
    }
    return Compression::None;
}

std::string_view compressionName(Compression compression) {
    switch (compression) {
        case Compression::Gzip:
            return "gzip";
        case Compression::Zstd:
            return "zstd";
        case Compression::Xz:
            return "xz";
        case Compression::Bzip2:
            return "bzip2";
        case Compression::None:
            break;
    }
    return {};
}

}  // namespace tarvo
