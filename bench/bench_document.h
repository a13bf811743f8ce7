#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bench/json_generator.h"
#include "platform/text/file_text.h"
#include "platform/text/text_reader.h"

namespace tarvo::bench {

// The document the micro-benchmarks read: 10 MB as tarvo-gen writes it by default,
// generated once per process. Throughput is counted in bytes of this UTF-8 text, the size
// of the file a user opens.
inline const std::string& documentUtf8() {
    static const std::string text = generateJson(GeneratorOptions{.targetBytes = 10'000'000});
    return text;
}

inline const std::u16string& documentUtf16() {
    static const std::u16string text = decodeText(documentUtf8());
    return text;
}

// A text reader over text someone else holds, so a benchmark iteration starts reading at
// once instead of copying the document first.
template <typename Unit>
class BasicTextView final : public BasicTextReader<Unit> {
public:
    explicit BasicTextView(std::basic_string_view<Unit> text) {
        this->data_ = text.data();
        this->size_ = text.size();
    }
    bool ReadMore(std::size_t) override { return false; }
    void Close() override { this->size_ = 0; }
};

using TextView = BasicTextView<char16_t>;

}  // namespace tarvo::bench
