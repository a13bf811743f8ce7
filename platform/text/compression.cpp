#include "platform/text/compression.h"

namespace tarvo {

namespace {

using namespace std::string_view_literals;

// gzip: its two-byte mark and deflate, the one method gzip has.
constexpr std::string_view kGzipMark = "\x1F\x8B\x08"sv;
constexpr std::string_view kZstdMark = "\x28\xB5\x2F\xFD"sv;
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

}  // namespace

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
