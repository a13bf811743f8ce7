#include "platform/text/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "platform/exception.h"

namespace tarvo {

FileBytes::FileBytes(std::unique_ptr<InputFile> file, std::size_t blockSize)
    : file_(std::move(file)), blockSize_(blockSize) {}

Compression FileBytes::compression() {
    if (!markRead_) {
        readMark();
    }
    return compression_;
}

// A pipe may hand out fewer bytes than asked, so the mark's are read until they are all
// there or the file ends.
void FileBytes::readMark() {
    markRead_ = true;
    head_.resize(kCompressionMarkBytes);
    std::size_t count = 0;
    while (count < kCompressionMarkBytes) {
        const std::size_t got = file_->read(head_.data() + count, kCompressionMarkBytes - count);
        if (got == 0) {
            fileEnded_ = true;
            break;
        }
        count += got;
    }
    head_.resize(count);
    compression_ = compressionOfFile(
        std::string_view(head_.data(), count),
        [this](char* to, std::size_t size, std::uint64_t at) { return peek(to, size, at); });
    fileRead_ = head_.size();
    in_ = std::string_view(head_.data(), head_.size());
    block_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    if (compression_ != Compression::None) {
        decompressor_ = makeDecompressor(compression_);
    }
}

// Bytes further on, to tell the format: a regular file's are read where they are, leaving
// the place read() goes on from; a pipe's are read on and held, up to kMaxHeldBytes.
std::size_t FileBytes::peek(char* to, std::size_t size, std::uint64_t offset) {
    if (file_->regular()) {
        return file_->readAt(to, size, offset);
    }
    if (offset + size > kMaxHeldBytes) {
        return 0;
    }
    const auto end = static_cast<std::size_t>(offset + size);
    while (head_.size() < end && !fileEnded_) {
        const std::size_t held = head_.size();
        head_.resize(end);
        const std::size_t got = file_->read(head_.data() + held, end - held);
        head_.resize(held + got);
        fileEnded_ = got == 0;
    }
    if (offset >= head_.size()) {
        return 0;
    }
    const std::size_t count = std::min(size, head_.size() - static_cast<std::size_t>(offset));
    std::memcpy(to, head_.data() + offset, count);
    return count;
}

std::size_t FileBytes::read(char* to, std::size_t size) {
    if (!markRead_) {
        readMark();
    }
    if (decompressor_) {
        return decompress(to, size);
    }
    // A plain file: the mark's bytes first, then straight from the file.
    const std::size_t held = std::min(in_.size(), size);
    std::memcpy(to, in_.data(), held);
    in_.remove_prefix(held);
    std::size_t count = held;
    if (count < size && !fileEnded_) {
        const std::size_t got = file_->read(to + count, size - count);
        fileRead_ += got;
        count += got;
    }
    return count;
}

std::size_t FileBytes::decompress(char* to, std::size_t size) {
    std::span<char> out(to, size);
    while (!out.empty() && !ended_) {
        if (in_.empty() && !fileEnded_) {
            const std::size_t got = file_->read(block_.get(), blockSize_);
            fileRead_ += got;
            fileEnded_ = got == 0;
            in_ = std::string_view(block_.get(), got);
        }
        const std::size_t room = out.size();
        const std::size_t left = in_.size();
        try {
            decompressor_->decompress(in_, out);
            // At the end of the data, a decompressor that writes no more has nothing left.
            if (fileEnded_ && in_.empty() && out.size() == room) {
                if (!decompressor_->complete()) {
                    raise("ends early");
                }
                ended_ = true;
            } else if (out.size() == room && in_.size() == left && !in_.empty()) {
                throw EDamagedData();
            }
        } catch (const EDamagedData&) {
            raise("is damaged at byte " + std::to_string(fileRead_ - in_.size()));
        }
    }
    return size - out.size();
}

void FileBytes::raise(const std::string& problem) const {
    const std::string data = "The " + std::string(compressionName(compression_)) + " data ";
    const std::string& path = file_->fullPath();
    throw EDecompressError((path.empty() ? "Cannot decompress the input. "
                                         : "Cannot decompress file \"" + path + "\". ") +
                           data + problem + ".");
}

void FileBytes::close() {
    file_->close();
    in_ = {};
    fileEnded_ = true;
    ended_ = true;
}

}  // namespace tarvo
