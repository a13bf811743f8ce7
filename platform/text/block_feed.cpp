#include "platform/text/block_feed.h"

#include <utility>

namespace tarvo {

BlockFeed::BlockFeed(const std::string& fileName, std::size_t blockSize)
    : file_(std::make_unique<InputFile>(fileName)),
      blockSize_(blockSize),
      block_(std::make_unique_for_overwrite<char[]>(blockSize)) {}

BlockFeed::BlockFeed(int descriptor, std::size_t blockSize)
    : file_(std::make_unique<InputFile>(descriptor)),
      blockSize_(blockSize),
      block_(std::make_unique_for_overwrite<char[]>(blockSize)) {}

std::string_view BlockFeed::first() {
    if (!readAhead_) {
        aheadSize_ = file_->read(block_.get(), blockSize_);
        readAhead_ = true;
    }
    return {block_.get(), aheadSize_};
}

std::string_view BlockFeed::nextBlock() {
    if (exhausted_) {
        return {};
    }
    const std::size_t count =
        std::exchange(readAhead_, false) ? aheadSize_ : file_->read(block_.get(), blockSize_);
    if (count == 0) {
        exhausted_ = true;
        decoder_.finish();
    }
    return {block_.get(), count};
}

void BlockFeed::readAheadWhenCut() {
    if (decoder_.endsInsideCharacter()) {
        aheadSize_ = file_->read(block_.get(), blockSize_);
        readAhead_ = true;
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
