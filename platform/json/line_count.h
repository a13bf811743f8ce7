#pragma once

#include <cstdint>

namespace tarvo {

// Where the reader stands in lines, at the end of the text counted so far. Positions
// in messages count UTF-16 units whether the text is read as UTF-16 or as UTF-8.
struct TLineCount {
    std::int64_t line = 1;
    std::int64_t column = 0;  // UTF-16 units from the line's start
    bool afterCR = false;     // the last character counted is a CR
};

}  // namespace tarvo
