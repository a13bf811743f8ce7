#pragma once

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
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tarvo
