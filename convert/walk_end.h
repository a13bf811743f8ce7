#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/json/json_reader.h"
#include "platform/json/record_failures.h"

namespace tarvo {

// How a walk ended. The walk itself ends quietly whatever happens; this is what the window's
// status and tarvo-dump's notices tell the user about it.
struct WalkEnd {
    enum class Kind : std::uint8_t {
        Complete,     // the text was read to its end
        QuietEnd,     // the text ended inside open objects, arrays or constructors
        ReaderError,  // the reader met malformed input
        Failed,       // anything else ended it (memory, a limit, the window closing)
        Stopped,      // whoever started it asked it to stop
    };
    Kind kind = Kind::Complete;
    std::size_t openContainers = 0;  // QuietEnd
    std::string message;             // ReaderError: the reader's text without the place
    std::int64_t line = 0;           // ReaderError
    std::int64_t position = 0;       // ReaderError
    // ReaderError: another value starts on a later line than the first ended, as records do.
    bool valueOnLaterLine = false;
};

// The end of a walk whose reader, of UTF-16 text or of UTF-8 bytes, returned no more tokens.
template <typename Unit>
WalkEnd walkEndOf(const BasicJsonReader<Unit>& reader);
// The end of a walk that raised `failure`.
WalkEnd walkEndOf(std::exception_ptr failure);

// "Stopped at line 3, position 17: <message>" or "The text ends inside 2 open containers";
// empty for a complete walk. UTF-8.
std::string walkEndNotice(const WalkEnd& end);

// "line 3, position 17: <message>": where a record's line failed and why. UTF-8.
std::string recordFailureText(const RecordFailure& failure);
// "4 lines could not be read; first at line 3, position 17: <message>"; empty when every
// line was read. UTF-8.
std::string recordFailuresNotice(const RecordFailures& failures);
// "12 more lines could not be read", for the failures beyond those told one by one. UTF-8.
std::string moreRecordFailuresNotice(std::size_t count);

extern template WalkEnd walkEndOf(const TJsonReader& reader);
extern template WalkEnd walkEndOf(const TUtf8JsonReader& reader);

}  // namespace tarvo
