#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

// Base of the text readers the JSON reader reads from, in UTF-16 code units or in UTF-8
// bytes. The text is offered a buffer at a time, so the JSON reader scans plain memory and
// calls ReadMore only when it reaches the end of what is buffered. A UTF-8 buffer never
// ends inside a character.
template <typename Unit>
class BasicTextReader {
public:
    virtual ~BasicTextReader() = default;

    // The buffered characters not yet released: [Data(), Data() + Size()).
    const Unit* Data() const { return data_; }
    std::size_t Size() const { return size_; }

    // Releases the first `consumed` buffered units, keeps the rest at the front and
    // appends the next block of text. False, with nothing appended, once the text is
    // exhausted. Data() may move: pointers into the buffer must be re-based afterwards.
    virtual bool ReadMore(std::size_t consumed) = 0;

    // Releases the text; a closed reader reads as empty.
    virtual void Close() = 0;

    // True when the buffer holds the whole text from the start, so ReadMore would never
    // find more and nothing is ever released.
    virtual bool HoldsWholeText() const { return false; }

    // How many bytes of its file the reader has taken in so far; 0 for a text given whole.
    virtual std::uint64_t BytesRead() const { return 0; }

protected:
    const Unit* data_ = nullptr;
    std::size_t size_ = 0;
};

using TTextReader = BasicTextReader<char16_t>;
using TUtf8TextReader = BasicTextReader<char8_t>;

}  // namespace tarvo
