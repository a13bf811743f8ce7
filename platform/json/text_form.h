#pragma once

#include <cstdint>

namespace tarvo {

// How a text is read: as one document, or as records, one value a line (JSON Lines).
enum class TextForm : std::uint8_t { Document, Records };

}  // namespace tarvo
