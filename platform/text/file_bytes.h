#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/compression.h"
#include "platform/text/decompressor.h"
#include "platform/text/input_file.h"

namespace tarvo {

// The bytes of a file's text, read from start to end: the file's own bytes, or, when its
// first bytes are the mark of a compressed format (gzip, zstd, xz, bzip2), whatever its
// name, the bytes its data decompresses to. The compressed data is read in blocks of
// `blockSize` bytes.
class FileBytes {
public:
    // Where a file that is no regular file, such as a pipe, starts with skippable zstd
    // frames, at most this many of its first bytes are held to find the frame after them:
    // it cannot be read again should it be text. A pipe whose skippable frames take more is
    // read as text.
    static constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 20;

    FileBytes(std::unique_ptr<InputFile> file, std::size_t blockSize);
    FileBytes(FileBytes&&) noexcept = default;
    FileBytes& operator=(FileBytes&&) noexcept = default;

    // Reads up to `size` bytes of the text to `to` and returns how many, fewer only at the
    // end; 0 at the end. Raises Exception when reading fails, and EDecompressError
    // "Cannot decompress file "<full path>". The gzip data ends early." or "... The gzip
    // data is damaged at byte <n>." (the offset in the file where decompressing could go no
    // further, counted from 0).
    std::size_t read(char* to, std::size_t size);

    // The file's format, read from its first bytes when they have not been read yet.
    Compression compression();

    InputFile& file() { return *file_; }
    // How many of the file's own bytes were used so far: for a compressed file, of its
    // compressed data.
    std::uint64_t fileBytesUsed() const { return fileRead_ - in_.size(); }
    // Closes an owned file; closed, the text ends.
    void close();

private:
    void readMark();
    std::size_t peek(char* to, std::size_t size, std::uint64_t offset);
    std::size_t decompress(char* to, std::size_t size);
    [[noreturn]] void raise(const std::string& problem) const;

    std::unique_ptr<InputFile> file_;
    std::size_t blockSize_;
    bool markRead_ = false;
    Compression compression_ = Compression::None;
    std::unique_ptr<Decompressor> decompressor_;
    // The first bytes read, the mark's and any held to tell the format; then, for a
    // compressed file, its latest block of data. `in_` is what of them is still to use.
    std::vector<char> head_;
    std::unique_ptr<char[]> block_;
    std::string_view in_;
    std::uint64_t fileRead_ = 0;
    bool fileEnded_ = false;
    bool ended_ = false;
};

}  // namespace tarvo
