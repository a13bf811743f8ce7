#pragma once

#include <atomic>
#include <string>

#include "load/reader_pair.h"

namespace tarvo {

// On a walk's worker: the reader pair over a file, read whole and checked first, so that a
// file that cannot be opened or decoded changes nothing shown or kept; the walk then reads it
// again a block at a time instead of holding its decoded text. An empty pair when the text
// is empty or holds only line breaks. Raises EFOpenError as readFileText does; EEncodingError
// "Cannot decode file "<full path>". <decoder's message> The first invalid byte is at offset
// <n>."; EDecompressError when a compressed file's data is damaged or ends early (see
// FileBytes); and EHandOffStopped once `stopping` is set.
ReaderPair openFileReaders(const std::string& fileName, const std::atomic<bool>& stopping);

}  // namespace tarvo
