#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvo {

// Base of every failure the program raises on purpose. The message is UTF-8 and is what
// the error box shows.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A floating-point value that the fixed-point conversion cannot represent.
class EInvalidOp : public Exception {
public:
    using Exception::Exception;
};

// A file's bytes are not valid in the encoding they were read with.
class EEncodingError : public Exception {
public:
    using Exception::Exception;
    // `byteOffset`: where the first byte that does not decode lies, counted from 0 at the
    // start of the input (a byte-order mark included). A decoder's message does not say it;
    // encodingErrorText (platform/error_text.h) adds it.
    EEncodingError(const std::string& message, std::uint64_t byteOffset)
        : Exception(message), byteOffset_(byteOffset) {}

    // The offset of the first byte that does not decode, when it is known.
    std::optional<std::uint64_t> ByteOffset() const { return byteOffset_; }

private:
    std::optional<std::uint64_t> byteOffset_;
};

// A compressed file's data is damaged or ends early.
class EDecompressError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tarvo
