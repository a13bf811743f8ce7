#include "platform/text/stream_reader.h"

#include <string_view>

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
    text_.erase(0, consumed);
    refreshView();
    const std::size_t before = text_.size();
    // A block may end inside the first character and so decode to nothing yet.
    while (!exhausted_ && text_.size() == before) {
        const std::size_t count = file_.read(block_.get(), blockSize_);
        if (count == 0) {
            exhausted_ = true;
            decoder_.finish();
        } else {
            decoder_.decode(std::string_view(block_.get(), count), text_);
        }
    }
    refreshView();
    return text_.size() > before;
}

void TStreamReader::Close() {
    file_.close();
    exhausted_ = true;
    std::u16string().swap(text_);
    refreshView();
}

void TStreamReader::refreshView() {
    data_ = text_.data();
    size_ = text_.size();
}

}  // namespace tarvo
