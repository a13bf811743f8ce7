#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/text_reader.h"

namespace tarvo::testing {

// Hands out the text a few units per ReadMore, releasing what the JSON reader no longer
// needs and moving the buffer every time, as a file reader may. UTF-8 blocks end on a
// character's end, as a file reader's do.
template <typename Unit>
class ChunkedReader final : public BasicTextReader<Unit> {
public:
    ChunkedReader(std::basic_string_view<Unit> text, std::size_t step) : text_(text), step_(step) {
        Publish();
    }
    bool ReadMore(std::size_t consumed) override {
        std::basic_string<Unit> next = buffer_.substr(consumed);
        std::size_t end = std::min(next_ + step_, text_.size());
        if constexpr (sizeof(Unit) == 1) {
            while (end < text_.size() && (text_[end] & 0xC0) == 0x80) {
                ++end;
            }
        }
        next.append(text_, next_, end - next_);
        const bool more = end != next_;
        next_ = end;
        // Whatever the reader still points at in the old buffer reads as garbage.
        std::fill(buffer_.begin(), buffer_.end(), Unit{'#'});
        buffer_.swap(next);
        Publish();
        return more;
    }
    void Close() override {
        buffer_.clear();
        next_ = text_.size();
        Publish();
    }

private:
    void Publish() {
        this->data_ = buffer_.data();
        this->size_ = buffer_.size();
    }
    std::basic_string<Unit> text_;
    std::size_t step_;
    std::size_t next_ = 0;
    std::basic_string<Unit> buffer_;
};

}  // namespace tarvo::testing
