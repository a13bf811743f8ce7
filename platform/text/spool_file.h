#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

// What a stream such as standard input gave, kept in a temporary file so that it can be
// read again, and in blocks, as a file is. The file is removed when the spool goes.
class SpoolFile {
public:
    // Reads `descriptor` to its end into a new temporary file (in TMPDIR, else /tmp).
    // `waiting` runs at least every tenth of a second while nothing arrives and after each
    // block, with the count of bytes kept so far; what it raises ends the spooling, so a
    // stream that never ends can be left.
    // Raises Exception when the file cannot be made or written, or the stream not read.
    SpoolFile(int descriptor, const std::function<void(std::uint64_t kept)>& waiting);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }

private:
    std::string path_;
    std::uint64_t size_ = 0;
};

}  // namespace tarvo
