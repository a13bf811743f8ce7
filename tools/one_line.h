#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// `message` (UTF-8) made fit for one line of a log: CR and LF become "\r" and "\n", every
// other control character (U+0000 to U+001F, U+007F to U+009F) and the Unicode line and
// paragraph separators become "\uXXXX". A message may carry such characters from the
// document or from a file name. Everything else, bytes that are not UTF-8 included, is kept.
std::string oneLine(std::string_view message);

}  // namespace tarvo
