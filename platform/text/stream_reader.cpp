#include "platform/text/stream_reader.h"

#include <string_view>
#include <utility>

namespace tarvo {

TStreamReader::TStreamReader(const std::string& fileName, std::size_t blockSize)
    : file_(fileName),
      blockSize_(blockSize),
      block_(std::make_unique_for_overwrite<char[]>(blockSize)) {
    refreshView();
}

TStreamReader::TStreamReader(int descriptor, std::size_t blockSize)
    : file_(descriptor),
      blockSize_(blockSize),
      block_(std::make_unique_for_overwrite<char[]>(blockSize)) {
    refreshView();
}

bool TStreamReader::ReadMore(std::size_t consumed) {
    text_.eraseFront(consumed);
    const std::size_t before = text_.size();
    try {
        // A block may end inside the first character and so decode to nothing yet.
        while (!exhausted_ && text_.size() == before) {
            readBlock();
        }
    } catch (...) {
        // Nothing of the block that failed is handed out, and the view stays valid.
        text_.resize(before);
        refreshView();
        throw;
    }
    refreshView();
    return text_.size() > before;
}

void TStreamReader::readBlock() {
    const std::size_t count =
        pending_ != 0 ? std::exchange(pending_, 0) : file_.read(block_.get(), blockSize_);
    if (count == 0) {
        exhausted_ = true;
        decoder_.finish();
        return;
    }
    const char16_t* const end = decoder_.decode(std::string_view(block_.get(), count),
                                                text_.room(TextDecoder::maxUnits(count)));
    text_.resize(static_cast<std::size_t>(end - text_.data()));
    // A block that ends inside a character may be the file's last. The next block is read
    // now, so that a file cut short raises its encoding error before any text of this
    // block is handed out, as invalid bytes anywhere else in the block do.
    if (decoder_.endsInsideCharacter()) {
        pending_ = file_.read(block_.get(), blockSize_);
        if (pending_ == 0) {
            exhausted_ = true;
            decoder_.finish();
        }
    }
}

void TStreamReader::Close() {
    file_.close();
    exhausted_ = true;
    pending_ = 0;
    text_ = UnitBuffer();
    refreshView();
}

void TStreamReader::refreshView() {
    data_ = text_.data();
    size_ = text_.size();
}

}  // namespace tarvo
