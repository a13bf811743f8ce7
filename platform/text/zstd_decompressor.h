#pragma once

#include <memory>

#include "platform/text/decompressor.h"

namespace tarvo {

// zstd frames, skippable ones included, one after another.
std::unique_ptr<Decompressor> makeZstdDecompressor();

}  // namespace tarvo
