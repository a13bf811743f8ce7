#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// The text of a file's bytes: decoded by its byte-order mark as UTF-8, UTF-16
// little-endian or UTF-16 big-endian, otherwise as strict UTF-8; the mark removed and
// nothing else changed (line breaks are kept). Raises EEncodingError for invalid bytes.
std::u16string decodeText(std::string_view bytes);

// The decoded text of a whole file (links followed), as decodeText gives it. Raises
// EFOpenError when the file cannot be opened or is a folder, EEncodingError when its bytes
// do not decode.
std::u16string readFileText(const std::string& fileName);

// True when a file's text is empty or holds nothing but line breaks (CR and LF): such a
// file has nothing to load and leaves what is shown as it is, as an empty file does.
bool holdsOnlyLineBreaks(std::u16string_view text);

}  // namespace tarvo
