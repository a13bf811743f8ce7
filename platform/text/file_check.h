#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/text/compression.h"
#include "platform/text/text_spool.h"

namespace tarvo {

// What checkFileText learnt of a file.
struct FileTextCheck {
    // Whether its text holds anything to load, that is more than line breaks (see
    // holdsOnlyLineBreaks).
    bool content = false;
    Compression compression = Compression::None;
    // For a compressed file, the bytes its data decompresses to, up to where the check
    // stopped (the whole text when it holds anything to load); 0 for a plain one.
    std::uint64_t decompressedBytes = 0;
    // For a compressed file whose text holds anything to load, that text, when it was kept
    // (see checkFileText); null otherwise.
    std::unique_ptr<TextSpool> text;

    explicit operator bool() const { return content; }
};

// Reads a whole file in blocks of `blockSize` bytes (decompressed, when it is compressed)
// and checks that it decodes as readFileText decodes it, holding one block at a time on
// each thread. Raises EFOpenError when the file cannot be opened, EDecompressError when
// its compressed data is damaged or ends early, EEncodingError where its bytes do not
// decode. `afterBlock` runs after each block, told how many of the file's bytes (of a
// compressed file, of its compressed data) were checked so far; what it raises ends the
// check. The second half of a big UTF-8 file is checked on a second thread at the same
// time. When `keepIn` names a folder, a compressed file's text is also kept there as it is
// checked (see TextSpool), so that it need not be decompressed again, as long as writing the
// rest of it would cost at most half the processor time decompressing all of it again would.
// Where it is not kept, for that cost, for want of room or of a folder that takes it, the
// check goes on all the same.
FileTextCheck checkFileText(const std::string& fileName,
                            const std::function<void(std::uint64_t checked)>& afterBlock = {},
                            std::size_t blockSize = std::size_t{1} << 20,
                            const std::string& keepIn = {});

}  // namespace tarvo
