#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/file_bytes.h"
#include "platform/text/text_decoder.h"

namespace tarvo {

// A file's bytes a block at a time (decompressed, when it is compressed: see FileBytes), each given
// to a decoder as it is read, for the stream readers of UTF-16 text and of UTF-8 bytes alike: both
// meet the same blocks, so an encoding error surfaces in the same ReadMore whichever reads the
// file. A block that ends inside a character has the next one read ahead at once, so that a file
// cut short raises its encoding error before any text of that block is handed out, as invalid bytes
// anywhere else in the block do.
class BlockFeed {
public:
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

    // Opens the file; raises EFOpenError as readFileText does.
    explicit BlockFeed(const std::string& fileName, std::size_t blockSize = kDefaultBlockSize);
    // Reads an already open descriptor, such as standard input, which the caller keeps.
    explicit BlockFeed(int descriptor, std::size_t blockSize = kDefaultBlockSize);
    BlockFeed(BlockFeed&&) noexcept = default;
    BlockFeed& operator=(BlockFeed&&) noexcept = default;

    // The file's first block, read now if it is not yet and fed first all the same: the
    // file's form can be told from it before a reader is chosen, as standard input cannot
    // be read twice. Only before the first next(). Raises Exception when reading fails.
    std::string_view first();

    // Reads the next block to `to`, which has room for blockSize() bytes, and hands it to
    // `take`, which gives it to decoder(). False, with `take` not called, at the end of the
    // file, where the decoder raises EEncodingError for a file cut short inside a
    // character. Raises Exception when reading fails.
    template <typename Take>
    bool next(char* to, Take&& take) {
        const std::size_t count = nextBlock(to);
        if (count == 0) {
            return false;
        }
        take(std::string_view(to, count));
        readAheadWhenCut();
        return true;
    }

    std::size_t blockSize() const { return blockSize_; }
    // The file's format, read from its first bytes when they have not been read yet.
    Compression compression() { return bytes_->compression(); }
    TextDecoder& decoder() { return decoder_; }
    const TextDecoder& decoder() const { return decoder_; }

    // Closes an owned file; a closed feed is exhausted.
    void close();

private:
    std::size_t nextBlock(char* to);
    void readAhead();
    void readAheadWhenCut();

    // Held apart, so that a feed can be handed on once its first block has been read.
    std::unique_ptr<FileBytes> bytes_;
    TextDecoder decoder_;
    std::size_t blockSize_;
    // The next block when it had to be read before its turn; made when first needed, as
    // blocks are otherwise read straight to where their reader wants them.
    std::unique_ptr<char[]> ahead_;
    bool readAhead_ = false;
    std::size_t aheadSize_ = 0;
    bool exhausted_ = false;
};

}  // namespace tarvo
