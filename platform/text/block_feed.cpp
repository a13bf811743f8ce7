/*
 * Hands a file's bytes to a decoder block by block, with room to hold one block read ahead.
 * first() and readAheadWhenCut() fill ahead_, and nextBlock() hands out that held block before
 * reading new ones. A read of zero bytes marks the feed exhausted and finishes the decoder.
 */
#include "platform/text/block_feed.h"

#include <cstring>
#include <utility>

namespace tarvo {

BlockFeed::BlockFeed(const std::string& fileName, std::size_t blockSize)
    : bytes_(std::make_unique<FileBytes>(std::make_unique<InputFile>(fileName), blockSize)),
      blockSize_(blockSize) {}

BlockFeed::BlockFeed(int descriptor, std::size_t blockSize)
    : bytes_(std::make_unique<FileBytes>(std::make_unique<InputFile>(descriptor), blockSize)),
      blockSize_(blockSize) {}

std::string_view BlockFeed::first() {
    if (!readAhead_) {
        readAhead();
    }
    return {ahead_.get(), aheadSize_};
}

std::size_t BlockFeed::nextBlock(char* to) {
    if (exhausted_) {
        return 0;
    }
    std::size_t count = 0;
    // exchange clears the flag, so a held block is copied out once only.
    if (std::exchange(readAhead_, false)) {
        count = aheadSize_;
        std::memcpy(to, ahead_.get(), count);
    } else {
        count = bytes_->read(to, blockSize_);
    }
    // A zero count at the end makes later calls return 0 at once without reading again.
    if (count == 0) {
        exhausted_ = true;
        decoder_.finish();
    }
    return count;
}

void BlockFeed::readAhead() {
    if (!ahead_) {
        ahead_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    }
    aheadSize_ = bytes_->read(ahead_.get(), blockSize_);
    readAhead_ = true;
}

void BlockFeed::readAheadWhenCut() {
    if (decoder_.endsInsideCharacter()) {
        readAhead();
        // Nothing follows a block cut inside a character, so the decoder is finished now, before
        // that block's text is handed on.
        if (aheadSize_ == 0) {
            exhausted_ = true;
            decoder_.finish();
        }
    }
}

void BlockFeed::close() {
    bytes_->close();
    readAhead_ = false;
    exhausted_ = true;
}

}  // namespace tarvo
