#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvo {

// The system's text for an error number, without trailing white space, line breaks and
// full stops, so that it can end a sentence of ours. Safe on any thread.
std::string systemReason(int error);

// How messages name a file: its absolute path with "." and ".." resolved (links are not
// followed), or `fileName` itself when the working folder is unknown.
std::string fullPathOf(const std::string& fileName);

// A file read from start to end in blocks of bytes.
class InputFile {
public:
    // Opens the file (links followed) for reading and owns it. Raises EFOpenError
    // "Cannot open file "<full path>". <system reason>" when it cannot be opened or is a
    // folder.
    explicit InputFile(const std::string& fileName);
    // Reads an already open descriptor, such as standard input. The caller keeps it: it is
    // not closed here.
    explicit InputFile(int descriptor);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to `size` bytes to `buffer` and returns how many; 0 at the end of the file.
    // Raises Exception when reading fails.
    std::size_t read(char* buffer, std::size_t size);

    // Reads up to `size` bytes from `offset` on to `buffer`, without moving the place read()
    // reads from, and returns how many; 0 at the end of the file. For regular files only.
    // Raises Exception when reading fails. Safe to call from several threads at once.
    std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset) const;

    // The file's size in bytes when it is a regular file, otherwise 0. A hint only: the
    // file may change while it is read.
    std::size_t sizeHint() const;
    // Whether it is a regular file, which readAt can read anywhere.
    bool regular() const;

    // The file's full path, as messages name it; empty for a descriptor handed in.
    const std::string& fullPath() const { return fullPath_; }

    // Closes an owned file; a closed file reads as empty.
    void close();

private:
    [[noreturn]] void raiseReadError(int error) const;

    int descriptor_;
    bool owned_;
    std::string fullPath_;  // empty for a descriptor handed in
};

}  // namespace tarvo
