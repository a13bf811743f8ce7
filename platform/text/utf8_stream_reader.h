#pragma once

#include <cstddef>

#include "platform/text/block_feed.h"
#include "platform/text/text_reader.h"
#include "platform/text/unit_buffer.h"

namespace tarvo {

// A text reader over a UTF-8 file that hands out the file's bytes themselves, checked a
// block at a time as TStreamReader decodes them: the same errors at the same offsets,
// raised by the ReadMore that meets them, and after each ReadMore the same characters
// buffered as TStreamReader would hold. A byte-order mark is dropped, and a character cut
// by the end of a block is held back until it is whole. Only the unconsumed tail and the
// latest block are held.
class TUtf8StreamReader final : public TUtf8TextReader {
public:
    // Reads the blocks of a file opened already, its first block perhaps looked at. Raises
    // Exception when the file may be UTF-16 (TextDecoder::mayBeUtf16), which is read by
    // TStreamReader instead.
    explicit TUtf8StreamReader(BlockFeed feed);
    TUtf8StreamReader(const TUtf8StreamReader&) = delete;
    TUtf8StreamReader& operator=(const TUtf8StreamReader&) = delete;

    bool ReadMore(std::size_t consumed) override;
    void Close() override;

private:
    // Checks the `count` bytes just read after the buffer's end and takes them in.
    void take(std::size_t count);
    void refreshView();

    BlockFeed feed_;
    // The bytes handed out and not yet released, then those the decoder holds back.
    ByteBuffer bytes_;
    std::size_t handedOut_ = 0;
    bool markDropped_ = false;  // whether the text's start has been looked at for a mark
};

}  // namespace tarvo
