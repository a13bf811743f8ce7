#include "platform/text/block_feed.h"

#include <cstring>
#include <utility>

namespace tarvo {

BlockFeed::BlockFeed(const std::string& fileName, std::size_t blockSize)
    : file_(std::make_unique<InputFile>(fileName)), blockSize_(blockSize) {}

BlockFeed::BlockFeed(int descriptor, std::size_t blockSize)
    : file_(std::make_unique<InputFile>(descriptor)), blockSize_(blockSize) {}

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
    if (std::exchange(readAhead_, false)) {
        count = aheadSize_;
        std::memcpy(to, ahead_.get(), count);
    } else {
        count = file_->read(to, blockSize_);
    }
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
    aheadSize_ = file_->read(ahead_.get(), blockSize_);
    readAhead_ = true;
}

void BlockFeed::readAheadWhenCut() {
    if (decoder_.endsInsideCharacter()) {
        readAhead();
        if (aheadSize_ == 0) {
            exhausted_ = true;
            decoder_.finish();
        }
    }
}

void BlockFeed::close() {
    file_->close();
    readAhead_ = false;
    exhausted_ = true;
}

}  // namespace tarvo
