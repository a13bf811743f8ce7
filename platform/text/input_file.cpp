/*
 * Wraps a POSIX file descriptor for reading. The name constructor opens and owns a descriptor and
 * refuses folders; the descriptor constructor borrows one that close never closes. read and the
 * positional readAt retry when a signal interrupts them and raise other failures with the full
 * path in the message. sizeHint and regular call fstat afresh on each call.
 */
#include "platform/text/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/exception.h"

namespace tarvo {

std::string systemReason(int error) {
    char buffer[256];
    std::string reason = strerror_r(error, buffer, sizeof buffer);
    while (!reason.empty() &&
           (reason.back() == '.' || reason.back() == ' ' || reason.back() == '\t' ||
            reason.back() == '\r' || reason.back() == '\n')) {
        reason.pop_back();
    }
    return reason;
}

namespace {

[[noreturn]] void raiseOpenError(const std::string& fullPath, int error) {
    throw EFOpenError("Cannot open file \"" + fullPath + "\". " + systemReason(error));
}

}  // namespace

std::string fullPathOf(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    // If absolute fails, the name is used as given. lexically_normal turns "a/./b/../c" into "a/c"
    // without touching the file system.
    return error ? fileName : absolute.lexically_normal().string();
}

InputFile::InputFile(const std::string& fileName)
    : descriptor_(-1), owned_(true), fullPath_(fullPathOf(fileName)) {
    do {
        descriptor_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0) {
        raiseOpenError(fullPath_, errno);
    }
    // A folder opens for reading here but has no bytes to read.
    struct stat status {};
    // If fstat itself fails, the file stays open and is not treated as a folder.
    if (::fstat(descriptor_, &status) == 0 && S_ISDIR(status.st_mode)) {
        close();
        raiseOpenError(fullPath_, EISDIR);
    }
}

// fullPath_ stays empty, so raiseReadError words its message for an unnamed input.
InputFile::InputFile(int descriptor) : descriptor_(descriptor), owned_(false) {}

InputFile::~InputFile() {
    close();
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    // A closed file returns 0, as at the end of a file.
    if (descriptor_ < 0) {
        return 0;
    }
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, size);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            raiseReadError(errno);
        }
    }
}

std::size_t InputFile::readAt(char* buffer, std::size_t size, std::uint64_t offset) const {
    if (descriptor_ < 0) {
        return 0;
    }
    for (;;) {
        const ssize_t count = ::pread(descriptor_, buffer, size, static_cast<off_t>(offset));
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            raiseReadError(errno);
        }
    }
}

void InputFile::raiseReadError(int error) const {
    const std::string reason = systemReason(error);
    throw Exception(fullPath_.empty() ? "Cannot read the input. " + reason
                                      : "Cannot read file \"" + fullPath_ + "\". " + reason);
}

std::size_t InputFile::sizeHint() const {
    struct stat status {};
    // Pipes and other files that are not regular also give 0, so 0 can mean unknown as well as
    // empty.
    if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    return static_cast<std::size_t>(status.st_size);
}

bool InputFile::regular() const {
    struct stat status {};
    return descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
}

void InputFile::close() {
    if (owned_ && descriptor_ >= 0) {
        ::close(descriptor_);
    }
    // Set to -1 even when the descriptor is not owned, so reads after close return 0 and the
    // destructor's second close does nothing.
    descriptor_ = -1;
}

}  // namespace tarvo
