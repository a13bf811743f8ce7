#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/exception.h"
#include "platform/text/compression.h"

namespace tarvo {

// Raised by a decompressor where its data does not decode; the reader of the file names
// the file and the place.
class EDamagedData : public Exception {
public:
    EDamagedData() : Exception("The compressed data is damaged") {}
};

// Turns one compressed format's data back into the bytes it was made from, fed a piece at
// a time. Data made of several members (frames, streams), one after the other, as
// parallel compressors write it, decompresses to their bytes in order.
class Decompressor {
public:
    virtual ~Decompressor() = default;

    // Decompresses from the start of `in` to the start of `out`, moving each past what was
    // used and written, until `out` is full or nothing more comes without more input.
    // Raises EDamagedData where the data does not decode, with `in` moved to about there.
    virtual void decompress(std::string_view& in, std::span<char>& out) = 0;

    // Once the whole input was given and decompress() writes no more: whether the data
    // ended where a member ends, rather than cut short.
    virtual bool complete() = 0;
};

// A decompressor of `compression`, which is not None.
std::unique_ptr<Decompressor> makeDecompressor(Compression compression);

}  // namespace tarvo
