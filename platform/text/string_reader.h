#pragma once

#include <string>
#include <string_view>

#include "platform/text/text_reader.h"

namespace tarvo {

// A text reader over one whole text held in memory: everything is buffered from the start
// and ReadMore never finds more.
template <typename Unit>
class BasicStringReader final : public BasicTextReader<Unit> {
public:
    explicit BasicStringReader(std::basic_string<Unit> text) : text_(std::move(text)) {
        data_ = text_.data();
        size_ = text_.size();
    }
    BasicStringReader(const BasicStringReader&) = delete;
    BasicStringReader& operator=(const BasicStringReader&) = delete;

    bool ReadMore(std::size_t) override { return false; }
    bool HoldsWholeText() const override { return true; }
    void Close() override {
        std::basic_string<Unit>().swap(text_);
        data_ = text_.data();
        size_ = 0;
    }

private:
    using BasicTextReader<Unit>::data_;
    using BasicTextReader<Unit>::size_;
    std::basic_string<Unit> text_;
};

using TStringReader = BasicStringReader<char16_t>;
using TUtf8StringReader = BasicStringReader<char8_t>;

}  // namespace tarvo
