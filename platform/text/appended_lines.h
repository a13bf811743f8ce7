#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

// Which file a name stood for, and how big it was: a file that is followed is told apart
// from one put in its place under the same name.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    bool exists = false;
};

// The identity of what `fileName` names now; `exists` false when it names nothing.
FileIdentity fileIdentity(const std::string& fileName);

// The complete lines a growing file holds after `offset`: its bytes from there up to and with
// its last LF, decoded as UTF-8 a line at a time. A line that does not decode reads as a lone
// U+FFFD, which fails as a record would. About kMostBytes are taken at a time, more only to
// reach the end of a line.
struct AppendedLines {
    static constexpr std::uint64_t kMostBytes = std::uint64_t{16} << 20;

    std::u16string text;
    std::uint64_t bytes = 0;  // taken from the file; 0 while no line after `offset` is whole
};

// Raises EFOpenError when the file cannot be opened, Exception when it cannot be read.
AppendedLines readAppendedLines(const std::string& fileName, std::uint64_t offset);

}  // namespace tarvo
