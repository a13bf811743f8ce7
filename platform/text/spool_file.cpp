/*
 * Copies a stream into a temporary file with a unique name, so that it can be read again by its
 * path. The constructor polls the descriptor every 100 ms, calls `waiting` each time poll returns
 * and appends each block it reads. On any exception it closes and removes the file before
 * rethrowing. The destructor removes the file.
 */
#include "platform/text/spool_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/exception.h"
#include "platform/text/input_file.h"

namespace tarvo {

namespace {

void writeAll(int descriptor, const char* data, std::size_t size) {
    // write may store fewer bytes than asked: asking 1,048,576 and getting 614,400 leaves 434,176
    // for the next call.
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            throw Exception("Cannot keep standard input in a temporary file. " +
                            systemReason(errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

SpoolFile::SpoolFile(int descriptor, const std::function<void(std::uint64_t kept)>& waiting) {
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkostemp replaces the six X's in place, so
    // pattern then holds the real name.
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/tarvo-input-XXXXXX";
    const int file = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (file < 0) {
        throw Exception("Cannot keep standard input in a temporary file. " + systemReason(errno));
    }
    path_ = pattern;
    // The destructor does not run when a constructor throws, so the catch below must close and
    // remove the partial file itself.
    try {
        std::vector<char> block(std::size_t{1} << 20);
        for (;;) {
            // Waiting with a time limit lets a stream that sends nothing be left.
            pollfd ready{descriptor, POLLIN, 0};
            const int polled = ::poll(&ready, 1, 100);
            if (polled < 0 && errno != EINTR) {
                throw Exception("Cannot read standard input. " + systemReason(errno));
            }
            if (waiting) {
                // This is called whether or not data came, so a callback that throws can end the
                // spooling of a stream that stays silent.
                waiting(size_);
            }
            if (polled <= 0) {
                continue;
            }
            const ssize_t got = ::read(descriptor, block.data(), block.size());
            // EAGAIN covers a descriptor that does not block, which poll reported ready but which
            // had nothing to read.
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (got < 0) {
                throw Exception("Cannot read standard input. " + systemReason(errno));
            }
            if (got == 0) {
                break;
            }
            writeAll(file, block.data(), static_cast<std::size_t>(got));
            size_ += static_cast<std::uint64_t>(got);
        }
    } catch (...) {
        ::close(file);
        ::unlink(path_.c_str());
        throw;
    }
    ::close(file);
}

SpoolFile::~SpoolFile() {
    ::unlink(path_.c_str());
}

}  // namespace tarvo
