#include "platform/text/stream_reader.h"

#include <string_view>
#include <utility>

namespace tarvo {

TStreamReader::TStreamReader(const std::string& fileName, std::size_t blockSize)
    : TStreamReader(BlockFeed(fileName, blockSize)) {}

TStreamReader::TStreamReader(int descriptor, std::size_t blockSize)
    : TStreamReader(BlockFeed(descriptor, blockSize)) {}

TStreamReader::TStreamReader(BlockFeed feed)
    : feed_(std::move(feed)), block_(std::make_unique_for_overwrite<char[]>(feed_.blockSize())) {
    refreshView();
}

bool TStreamReader::ReadMore(std::size_t consumed) {
    text_.eraseFront(consumed);
    const std::size_t before = text_.size();
    const auto decode = [this](std::string_view block) {
        const char16_t* const end =
            feed_.decoder().decode(block, text_.room(TextDecoder::maxUnits(block.size())));
        text_.resize(static_cast<std::size_t>(end - text_.data()));
    };
    try {
        // A block may end inside the first character and so decode to nothing yet.
        while (text_.size() == before && feed_.next(block_.get(), decode)) {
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

void TStreamReader::Close() {
    feed_.close();
    text_ = UnitBuffer();
    refreshView();
}

void TStreamReader::refreshView() {
    data_ = text_.data();
    size_ = text_.size();
}

}  // namespace tarvo
