#include "platform/text/utf8_stream_reader.h"

#include <string_view>
#include <utility>

#include "platform/exception.h"

namespace tarvo {

namespace {

constexpr std::u8string_view kUtf8Mark = u8"\uFEFF";

}  // namespace

TUtf8StreamReader::TUtf8StreamReader(BlockFeed feed) : feed_(std::move(feed)) {
    if (TextDecoder::mayBeUtf16(feed_.first())) {
        throw Exception("A UTF-16 file cannot be read as UTF-8 bytes");
    }
    refreshView();
}

bool TUtf8StreamReader::ReadMore(std::size_t consumed) {
    bytes_.eraseFront(consumed);
    handedOut_ -= consumed;
    const std::size_t before = handedOut_;
    const auto takeBlock = [this](std::string_view block) { take(block.size()); };
    try {
        // A block may end inside the first character and so add nothing yet. Each is read
        // straight into the buffer, after what it holds.
        while (handedOut_ == before &&
               feed_.next(reinterpret_cast<char*>(bytes_.room(feed_.blockSize())), takeBlock)) {
        }
    } catch (...) {
        // Nothing of the block that failed is handed out, and the view stays valid.
        bytes_.resize(before);
        handedOut_ = before;
        refreshView();
        throw;
    }
    refreshView();
    return handedOut_ > before;
}

void TUtf8StreamReader::take(std::size_t count) {
    TextDecoder& decoder = feed_.decoder();
    decoder.check(
        std::string_view(reinterpret_cast<const char*>(bytes_.data()) + bytes_.size(), count));
    bytes_.resize(bytes_.size() + count);
    handedOut_ = bytes_.size() - decoder.heldBytes();
    // The decoder holds the first bytes back until it knows whether they are a mark.
    if (!markDropped_ && handedOut_ != 0) {
        markDropped_ = true;
        if (bytes_.view().starts_with(kUtf8Mark)) {
            bytes_.eraseFront(kUtf8Mark.size());
            handedOut_ -= kUtf8Mark.size();
        }
    }
}

void TUtf8StreamReader::Close() {
    feed_.close();
    bytes_ = ByteBuffer();
    handedOut_ = 0;
    refreshView();
}

void TUtf8StreamReader::refreshView() {
    data_ = bytes_.data();
    size_ = handedOut_;
}

}  // namespace tarvo
