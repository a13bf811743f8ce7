#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// How a text is read: as one document, or as records, one value a line (JSON Lines).
enum class TextForm : std::uint8_t { Document, Records };

// Records for a file named as JSON Lines (".jsonl", ".ndjson", ".ldjson", ".jsonlines", in
// any case, also before a compression suffix such as ".gz"); a document otherwise.
TextForm textFormOfName(std::string_view fileName);

}  // namespace tarvo
