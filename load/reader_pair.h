#pragma once

#include <memory>

#include "platform/json/json_reader.h"
#include "platform/text/text_reader.h"

namespace tarvo {

// A JSON reader and the text reader it reads. The JSON reader always goes first, whether
// the pair is replaced or destroyed, so it never reads a text reader that is gone.
struct ReaderPair {
    ReaderPair() = default;
    ReaderPair(ReaderPair&& other) noexcept = default;
    ReaderPair& operator=(ReaderPair&& other) noexcept {
        reset();
        text = std::move(other.text);
        json = std::move(other.json);
        return *this;
    }
    ~ReaderPair() { reset(); }

    void reset() {
        json.reset();
        text.reset();
    }

    std::unique_ptr<TTextReader> text;
    std::unique_ptr<TJsonTextReader> json;
};

}  // namespace tarvo
