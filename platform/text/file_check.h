#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tarvo {

// Reads a whole file in blocks of `blockSize` bytes and checks that it decodes as
// readFileText decodes it, holding one block at a time on each thread. Returns whether its text
// holds anything to load, that is more than line breaks (see holdsOnlyLineBreaks). Raises
// EFOpenError when the file cannot be opened, EEncodingError where its bytes do not
// decode. `afterBlock` runs after each block; what it raises ends the check. The second
// half of a big UTF-8 file is checked on a second thread at the same time.
bool checkFileText(const std::string& fileName, const std::function<void()>& afterBlock = {},
                   std::size_t blockSize = std::size_t{1} << 20);

}  // namespace tarvo
