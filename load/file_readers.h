#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "load/reader_pair.h"
#include "platform/json/text_form.h"
#include "platform/text/compression.h"
#include "platform/text/text_spool.h"

namespace tarvo {

// A file's reader pair, and the form its check found the file in.
struct FileReaders {
    ReaderPair pair;
    Compression compression = Compression::None;
    // For a compressed file, the size of its text; 0 for a plain one.
    std::uint64_t decompressedBytes = 0;
    // A compressed file's text, kept on disk by the check; the pair reads it. Null for a
    // plain file, or where the text was not kept: the pair then decompresses the file again.
    std::shared_ptr<const TextSpool> decompressed;
};

// On a walk's worker: the reader pair over a file, read whole and checked first, so that a
// file that cannot be opened or decoded changes nothing shown or kept; the walk then reads it
// again a block at a time, read as `form` says, instead of holding its decoded text. A
// compressed file's text is kept in the cache folder (see cacheFolder) as it is checked,
// where that costs less than decompressing it again (see checkFileText), and the walk reads
// it there. An empty pair when the text is empty or holds only line breaks. Raises EFOpenError as
// readFileText does; EEncodingError "Cannot decode file "<full path>". <decoder's message> The
// first invalid byte is at offset <n>."; EDecompressError when a compressed file's data is damaged
// or ends early (see FileBytes); and EHandOffStopped once `stopping` is set. `checked`, when given,
// is told after each block how many of the file's bytes were checked (see checkFileText).
FileReaders openFileReaders(const std::string& fileName, TextForm form,
                            const std::atomic<bool>& stopping,
                            const std::function<void(std::uint64_t checked)>& checked = {});

}  // namespace tarvo
