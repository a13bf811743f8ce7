#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace tarvo {

// UTF-16 texts written out as UTF-8 through a buffer of a fixed size: each text is encoded
// straight into the buffer, and a full buffer is handed to `drain`, so a text of any length
// needs no more memory than the buffer. The bytes are those appendUtf8 makes of each text:
// a surrogate pair is never split between two drains, and a surrogate without its partner
// in the same text becomes U+FFFD.
class Utf8Writer {
public:
    using Drain = std::function<void(std::string_view bytes)>;
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 16;
    // The fewest bytes a buffer may hold: one surrogate pair, encoded with the room asked
    // for two units.
    static constexpr std::size_t kMinCapacity = 6;

    explicit Utf8Writer(Drain drain, std::size_t capacity = kDefaultCapacity);

    void write(std::u16string_view text) {
        // The shortest texts, most of a listing's pieces, go in on the spot when ASCII.
        if (text.size() < kTiny && capacity_ - used_ >= kTiny) {
            char* const out = buffer_.get() + used_;
            std::size_t i = 0;
            while (i < text.size() && text[i] < 0x80) {
                out[i] = static_cast<char>(text[i]);
                ++i;
            }
            if (i == text.size()) {
                used_ += i;
                return;
            }
        }
        writeLonger(text);
    }
    // The ASCII character `ascii`.
    void write(char ascii) {
        if (used_ == capacity_) {
            flush();
        }
        buffer_[used_++] = ascii;
    }
    // `count` times the ASCII character `ascii`.
    void write(char ascii, std::size_t count);
    // Hands what is buffered to the drain, if anything.
    void flush();

private:
    static constexpr std::size_t kTiny = 8;

    void writeLonger(std::u16string_view text);
    void writeEncoded(std::u16string_view text);

    Drain drain_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace tarvo
