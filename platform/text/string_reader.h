#pragma once

#include <string>
#include <string_view>

#include "platform/text/text_reader.h"

namespace tarvo {

// A text reader over one whole UTF-16 text held in memory: everything is buffered from the
// start and ReadMore never finds more.
class TStringReader final : public TTextReader {
public:
    explicit TStringReader(std::u16string text) : text_(std::move(text)) {
        data_ = text_.data();
        size_ = text_.size();
    }
    TStringReader(const TStringReader&) = delete;
    TStringReader& operator=(const TStringReader&) = delete;

    bool ReadMore(std::size_t) override { return false; }
    bool HoldsWholeText() const override { return true; }
    void Close() override {
        std::u16string().swap(text_);
        data_ = text_.data();
        size_ = 0;
    }

private:
    std::u16string text_;
};

}  // namespace tarvo
