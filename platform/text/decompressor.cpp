/*
 * Maps a Compression value to the factory for its format's decompressor.
 */
#include "platform/text/decompressor.h"

#include <stdexcept>

#include "platform/text/bzip2_decompressor.h"
#include "platform/text/gzip_decompressor.h"
#include "platform/text/xz_decompressor.h"
#include "platform/text/zstd_decompressor.h"

namespace tarvo {

std::unique_ptr<Decompressor> makeDecompressor(Compression compression) {
    switch (compression) {
        case Compression::Gzip:
            return makeGzipDecompressor();
        case Compression::Zstd:
            return makeZstdDecompressor();
        case Compression::Xz:
            return makeXzDecompressor();
        case Compression::Bzip2:
            return makeBzip2Decompressor();
        case Compression::None:
            break;
    }
    // None, or any value outside the enum, falls out of the switch to a logic_error, since plain
    // bytes need no decompressor.
    throw std::logic_error("No decompressor for uncompressed data");
}

}  // namespace tarvo
