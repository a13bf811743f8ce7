#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "load/reader_pair.h"
#include "platform/json/text_form.h"
#include "platform/text/compression.h"

namespace tarvo {

// A file's reader pair, and the form its check found the file in.
struct FileReaders {
    ReaderPair pair;
    Compression compression = Compression::None;
    // For a compressed file, the size of its text; 0 for a plain one.
    std::uint64_t decompressedBytes = 0;
};

// On a walk's worker: the reader pair over a file, read whole and checked first, so that a
// file that cannot be opened or decoded changes nothing shown or kept; the walk then reads it
// again a block at a time, read as `form` says, instead of holding its decoded text. An empty pair
// when the text is empty or holds only line breaks. Raises EFOpenError as readFileText does;
// EEncodingError "Cannot decode file "<full path>". <decoder's message> The first invalid byte is
// at offset <n>."; EDecompressError when a compressed file's data is damaged or ends early (see
// FileBytes); and EHandOffStopped once `stopping` is set. `checked`, when given, is told
// after each block how many of the file's bytes were checked (see checkFileText).
FileReaders openFileReaders(const std::string& fileName, TextForm form,
                            const std::atomic<bool>& stopping,
                            const std::function<void(std::uint64_t checked)>& checked = {});

}  // namespace tarvo
