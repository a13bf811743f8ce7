#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// How a text is read: as one document, or as records, one value a line (JSON Lines).
enum class TextForm : std::uint8_t { Document, Records };

// Where a text read as records takes up: after the records and lines read before it, whose
// failures it adds to. A text read whole starts at record 0 on line 1.
struct RecordsStart {
    std::int64_t record = 0;
    std::int64_t line = 1;
};

// Records for a file named as JSON Lines (".jsonl", ".ndjson", ".ldjson", ".jsonlines", in
// any case, also before a compression suffix such as ".gz"); a document otherwise.
TextForm textFormOfName(std::string_view fileName);

}  // namespace tarvo
