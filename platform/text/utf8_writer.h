#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/text/short_copy.h"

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
        if (bytes.size() <= kShortCopy && capacity_ - used_ >= bytes.size()) {
            used_ =
                static_cast<std::size_t>(copyBytes(buffer_.get() + used_, bytes) - buffer_.get());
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

    // UTF-8 pieces written one after another into room made for all of them at once, so
    // that no piece needs a check of its own.
    class Stretch {
    public:
        void operator()(std::u8string_view bytes) { end_ = copyBytes(end_, bytes); }
        void operator()(char ascii) { *end_++ = ascii; }

    private:
        friend class Utf8Writer;
        explicit Stretch(char* start) : end_(start) {}
        char* end_;
    };

    // Room for at most `size` bytes, written through the stretch given and added to the
    // output by `close`; what is buffered is handed to the drain first if need be. None
    // when the buffer is smaller than `size`.
    std::optional<Stretch> reserve(std::size_t size) {
        if (capacity_ - used_ < size && !makeRoom(size)) {
            return std::nullopt;
        }
        return Stretch(buffer_.get() + used_);
    }
    void close(const Stretch& stretch) {
        used_ = static_cast<std::size_t>(stretch.end_ - buffer_.get());
    }

private:
    static constexpr std::size_t kTiny = 8;
    // Texts up to this long, most of a listing's names and values, are copied in moves of a
    // fixed size, which need no library call.
    static constexpr std::size_t kShortCopy = 64;

    // Copies `bytes` to `to` and returns the end of the copy.
    static char* copyBytes(char* to, std::u8string_view bytes) {
        copyShort(to, bytes.data(), bytes.size());
        return to + bytes.size();
    }
    // Hands what is buffered to the drain so that `size` bytes fit; false when they never
    // can.
    bool makeRoom(std::size_t size);
    void writeLonger(std::u16string_view text);
    void writeEncoded(std::u16string_view text);
    void writeBytes(std::u8string_view bytes);

    Drain drain_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace tarvo
