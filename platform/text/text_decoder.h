#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// The message of the encoding error raised for bytes that are not valid in the file's
// encoding.
inline constexpr const char* kNoMappingMessage =
    "No mapping for the Unicode character exists in the target multi-byte code page";

// Decodes a file's bytes to UTF-16, fed a block at a time. The encoding is chosen by the
// byte-order mark at the start (EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF UTF-16
// big-endian), which is not part of the text; without one the bytes are strict UTF-8.
// Bytes of a character cut by the end of a block are held back and decoded whole with the
// next block. Invalid UTF-8 raises EEncodingError in the call that meets it, naming the
// offset where the character that does not decode starts; UTF-16 is taken as it is, lone
// surrogates included.
class TextDecoder {
public:
    // The most UTF-16 units one decode() call can write for `byteCount` bytes.
    static constexpr std::size_t maxUnits(std::size_t byteCount) { return byteCount + kMaxHeld; }

    // Decodes `bytes` to `out`, which has room for maxUnits(bytes.size()) units, and returns
    // the end of what was written.
    char16_t* decode(std::string_view bytes, char16_t* out);

    // Appends the decoded `bytes` to `out`.
    void decode(std::string_view bytes, std::u16string& out);

    // Checks `bytes` as decode() does, raising the same errors, without writing the text.
    // Several times faster than decoding a text that is mostly ASCII.
    void check(std::string_view bytes);

    // Whether an input starting with `firstBytes` may be UTF-16: only a UTF-16 byte-order
    // mark starts with FF or FE, bytes that never start UTF-8, so the first byte tells.
    static bool mayBeUtf16(std::string_view firstBytes) {
        return !firstBytes.empty() && (static_cast<unsigned char>(firstBytes[0]) == 0xFF ||
                                       static_cast<unsigned char>(firstBytes[0]) == 0xFE);
    }

    // How many bytes were fed so far, a byte-order mark included.
    std::uint64_t fed() const { return fed_; }

    // Whether the bytes so far chose UTF-8, with or without its mark.
    bool decodesUtf8() const { return encoding_ == Encoding::Utf8; }

    // A decoder for the UTF-8 bytes of an input from `offset` on, where a character starts:
    // it raises the errors a decoder fed the whole input raises there, at the same offsets.
    static TextDecoder utf8From(std::uint64_t offset) {
        TextDecoder decoder;
        decoder.encoding_ = Encoding::Utf8;
        decoder.fed_ = offset;
        return decoder;
    }

    // True when the bytes so far end inside a character (or a byte-order mark, or a UTF-16
    // unit): an input that ended here would be cut short.
    bool endsInsideCharacter() const { return heldSize_ != 0; }

    // How many of the last bytes fed are held back, not yet part of the text: the start of
    // a character cut short, or the first bytes while they may still begin a byte-order
    // mark. A reader handing out the bytes themselves keeps these back.
    std::size_t heldBytes() const { return heldSize_; }

    // Marks the end of the input: raises EEncodingError when it cuts a character short (or
    // leaves an odd byte of UTF-16).
    void finish() const;

private:
    enum class Encoding : std::uint8_t { Undecided, Utf8, Utf16LittleEndian, Utf16BigEndian };
    static constexpr std::size_t kMaxHeld = 3;

    void chooseEncoding();
    // Without kWrite the bytes are only checked and `out` is neither written nor moved.
    template <bool kWrite>
    char16_t* feed(std::string_view bytes, char16_t* out);
    // `offset`: where `bytes` lie in the input.
    template <bool kWrite>
    char16_t* decodeAs(const unsigned char* bytes, const unsigned char* end, std::uint64_t offset,
                       char16_t* out);
    template <bool kWrite>
    char16_t* decodeUtf8(const unsigned char* bytes, const unsigned char* end, char16_t* out);
    template <bool kWrite>
    char16_t* decodeUtf16(const unsigned char* bytes, const unsigned char* end, char16_t* out);

    Encoding encoding_ = Encoding::Undecided;
    // Undecided: the first bytes, until they show whether a byte-order mark is there.
    // UTF-8: the start of a character cut by the end of the last block, completed here
    // (so one byte longer than what is held between blocks). UTF-16: an odd byte.
    unsigned char held_[kMaxHeld + 1] = {};
    std::size_t heldSize_ = 0;
    // Bytes given to decode() so far; an error's offset counts in them.
    std::uint64_t fed_ = 0;
    // The bytes being decoded: rangeStart_ lies at rangeOffset_ in the input.
    const unsigned char* rangeStart_ = nullptr;
    std::uint64_t rangeOffset_ = 0;

    std::uint64_t offsetOf(const unsigned char* byte) const {
        return rangeOffset_ + static_cast<std::uint64_t>(byte - rangeStart_);
    }
};

}  // namespace tarvo
