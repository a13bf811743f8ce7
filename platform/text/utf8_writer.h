#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace tarvo {

// Texts written out as UTF-8 through a buffer of a fixed size: each UTF-16 text is encoded
// straight into the buffer, and a UTF-8 one copied, and a full buffer is handed to `drain`,
// so a text of any length needs no more memory than the buffer. The bytes of a UTF-16 text
// are those appendUtf8 makes of it: a surrogate pair is never split between two drains,
// and a surrogate without its partner in the same text becomes U+FFFD. A UTF-8 text may
// be split between two drains at any byte.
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
    void write(std::u8string_view bytes) {
        // A listing's names and values are mostly short: copied on the spot in moves of a
        // fixed size, which need no library call.
        if (bytes.size() <= 2 * kTiny && capacity_ - used_ >= 2 * kTiny) {
            copyShort(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
        writeBytes(bytes);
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

    // Copies at most 2 * kTiny bytes, in two overlapping moves when there are four or more.
    static void copyShort(char* to, const char8_t* from, std::size_t size) {
        if (size >= kTiny) {
            std::memcpy(to, from, kTiny);
            std::memcpy(to + size - kTiny, from + size - kTiny, kTiny);
        } else if (size >= kTiny / 2) {
            std::memcpy(to, from, kTiny / 2);
            std::memcpy(to + size - kTiny / 2, from + size - kTiny / 2, kTiny / 2);
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = static_cast<char>(from[i]);
            }
        }
    }
    void writeLonger(std::u16string_view text);
    void writeEncoded(std::u16string_view text);
    void writeBytes(std::u8string_view bytes);

    Drain drain_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace tarvo
