#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/text/block_feed.h"
#include "platform/text/text_reader.h"
#include "platform/text/unit_buffer.h"

namespace tarvo {

// A text reader over a file, decoded a block at a time as readFileText decodes a whole
// file (byte-order mark, else strict UTF-8; line breaks kept). Only the unconsumed tail
// and the latest block are held, so a file of any size is read in bounded memory. Nothing
// is buffered until the first ReadMore. An encoding error is raised by the ReadMore that
// meets the invalid bytes, or the end of the file inside a character.
class TStreamReader final : public TTextReader {
public:
    static constexpr std::size_t kDefaultBlockSize = BlockFeed::kDefaultBlockSize;

    // Opens the file; raises EFOpenError as readFileText does.
    explicit TStreamReader(const std::string& fileName, std::size_t blockSize = kDefaultBlockSize);
    // Reads an already open descriptor, such as standard input. The caller keeps it: Close()
    // and the destructor leave it open.
    explicit TStreamReader(int descriptor, std::size_t blockSize = kDefaultBlockSize);
    // Reads the blocks of a file opened already, its first block perhaps looked at.
    explicit TStreamReader(BlockFeed feed);
    TStreamReader(const TStreamReader&) = delete;
    TStreamReader& operator=(const TStreamReader&) = delete;

    bool ReadMore(std::size_t consumed) override;
    void Close() override;
    std::uint64_t BytesRead() const override { return feed_.decoder().fed(); }

private:
    void refreshView();

    BlockFeed feed_;
    std::unique_ptr<char[]> block_;
    // Decoded straight into its room, which is never filled beforehand.
    UnitBuffer text_;
};

}  // namespace tarvo
